// A bumpy surface that mirrors a cube map.

uniform mat4 u_TextureMatrix;
uniform mat4 u_ModelMatrix;
uniform mat4 u_ModelViewProjectionMatrix;
uniform float u_Time;

OUT(smooth) vec3 var_Position;
OUT(smooth) vec2 var_TexCoords;
OUT(smooth) vec3 var_Tangent;
OUT(smooth) vec3 var_Binormal;
OUT(smooth) vec3 var_Normal;

void main()
{
    surfaceVertex vertex = DeformedVertex(vec4(1.0), vec4(0.0), u_Time);
    gl_Position = u_ModelViewProjectionMatrix * vertex.position;
    PassFrame(u_ModelMatrix, vertex, var_Position, var_Tangent, var_Binormal, var_Normal);
    var_TexCoords = TransformTexCoord(u_TextureMatrix, vertex.texCoord);
}
