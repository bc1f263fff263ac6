// The world's fog, blended over the view by the depth of each pixel.

uniform sampler2D u_ColorMap;  // the fog image; its last row is for rays that lie wholly in the fog
uniform sampler2D u_DepthMap;
uniform vec4 u_FogDistanceVector;
uniform vec4 u_Color;
uniform mat4 u_UnprojectMatrix;

DECLARE_OUTPUT(vec4)

void main()
{
    float depth = texture2D(u_DepthMap, gl_FragCoord.xy / r_FBufSize).r;
    vec4 position = u_UnprojectMatrix * vec4(gl_FragCoord.xy, depth, 1.0);
    float fogDistance = dot(position / position.w, u_FogDistanceVector);

    outputColor = u_Color * texture2D(u_ColorMap, vec2(fogDistance, 1.0));
}
