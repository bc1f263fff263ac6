// The fog pass of a surface in a fog volume. In the fog image, s is the distance from the viewer and t the share of
// that distance which lies in the fog.

uniform mat4 u_ModelMatrix;
uniform mat4 u_ModelViewProjectionMatrix;
uniform vec4 u_Color;
uniform float u_Time;

// Declared for texts that expect them; the fog program sets neither, so neither is read.
uniform vec3 u_ViewOrigin;
uniform vec4 u_ColorModulate;

// Planes in model space. The second is the fog's surface, positive inside; u_FogEyeT is its value at the viewer.
uniform vec4 u_FogDistanceVector;
uniform vec4 u_FogDepthVector;
uniform float u_FogEyeT;

OUT(smooth) vec3 var_Position;  // in world space
OUT(smooth) vec2 var_TexCoords;
OUT(smooth) vec4 var_Color;

float ShareInFog(in float depth)
{
    if (u_FogEyeT >= 0.0) {
        return step(0.0, depth);
    }
    return depth > 0.0 ? depth / (depth - u_FogEyeT) : 0.0;
}

void main()
{
    surfaceVertex vertex = DeformedVertex(vec4(1.0), vec4(0.0), u_Time);
    gl_Position = u_ModelViewProjectionMatrix * vertex.position;
    var_Position = (u_ModelMatrix * vertex.position).xyz;
    var_TexCoords.s = dot(vertex.position, u_FogDistanceVector);
    var_TexCoords.t = mix(1.0 / 32.0, 31.0 / 32.0, ShareInFog(dot(vertex.position, u_FogDepthVector)));
    var_Color = u_Color;
}
