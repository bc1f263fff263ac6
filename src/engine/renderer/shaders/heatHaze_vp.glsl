// A surface that distorts what lies behind it.

uniform mat4 u_TextureMatrix;
uniform mat4 u_ModelViewProjectionMatrix;
uniform mat4 u_ModelViewMatrixTranspose;
uniform mat4 u_ProjectionMatrixTranspose;
uniform float u_DeformMagnitude;
uniform float u_Time;

OUT(smooth) vec2 var_TexCoords;
OUT(smooth) float var_Deform;

// The size on screen of one unit at the position's depth, limited so that the haze stays calm at close range.
float ProjectedStrength(in vec4 position)
{
    const float MAX_STRENGTH = 0.02;
    vec4 unitSideways = vec4(1.0, 0.0, dot(u_ModelViewMatrixTranspose[2], position), 1.0);
    float clipX = dot(u_ProjectionMatrixTranspose[0], unitSideways);
    float clipW = dot(u_ProjectionMatrixTranspose[3], unitSideways);
    return min(clipX / max(clipW, 1.0), MAX_STRENGTH);
}

void main()
{
    surfaceVertex vertex = DeformedVertex(vec4(1.0), vec4(0.0), u_Time);
    gl_Position = u_ModelViewProjectionMatrix * vertex.position;
    var_TexCoords = TransformTexCoord(u_TextureMatrix, vertex.texCoord);
    var_Deform = ProjectedStrength(vertex.position) * u_DeformMagnitude;
}
