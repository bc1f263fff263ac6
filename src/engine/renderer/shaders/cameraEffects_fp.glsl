// The last pass of a scene: colour grading, then gamma.

uniform sampler2D u_CurrentMap;
uniform sampler3D u_ColorMap;  // four tables of 16 x 16 x 16, stacked along the depth
uniform vec4 u_ColorModulate;  // the weight of each table
uniform float u_InverseGamma;

DECLARE_OUTPUT(vec4)

const float TABLE_SIZE = 16.0;
const float TABLES = 4.0;

vec3 Grade(in vec3 color, in float table)
{
    // 0 and 1 fall on texel centres, so that filtering never reaches the next table.
    vec3 coords = (color * (TABLE_SIZE - 1.0) + 0.5) / TABLE_SIZE;
    return texture3D(u_ColorMap, vec3(coords.xy, (coords.z + table) / TABLES)).rgb;
}

void main()
{
    // By fragment, as the image covers the framebuffer and the quad only the viewport; the pass sets no texture matrix.
    vec4 color = clamp(texture2D(u_CurrentMap, gl_FragCoord.xy / r_FBufSize), 0.0, 1.0);
    vec3 graded = u_ColorModulate.x * Grade(color.rgb, 0.0) + u_ColorModulate.y * Grade(color.rgb, 1.0) +
                  u_ColorModulate.z * Grade(color.rgb, 2.0) + u_ColorModulate.w * Grade(color.rgb, 3.0);

    outputColor = vec4(pow(max(graded, 0.0), vec3(u_InverseGamma)), color.a);
}
