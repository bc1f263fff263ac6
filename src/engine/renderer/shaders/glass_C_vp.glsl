// Cube-map glass, for the refraction and the dispersion of colours. No program loads this text.

IN vec3 attr_Position;
IN vec3 attr_Normal;

uniform mat4 u_ModelMatrix;
uniform mat4 u_ModelViewProjectionMatrix;

#if defined(r_vertexSkinning)
IN vec4 attr_BoneIndexes;
IN vec4 attr_BoneWeights;

uniform int u_VertexSkinning;
uniform mat4 u_BoneMatrix[MAX_GLSL_BONES];
#endif

OUT(smooth) vec3 var_Position;
OUT(smooth) vec3 var_Normal;

void main()
{
    vec4 position = vec4(attr_Position, 1.0);
    vec3 normal = attr_Normal;

#if defined(r_vertexSkinning)
    if (u_VertexSkinning != 0) {
        mat4 skin = mat4(0.0);
        for (int i = 0; i < 4; i++) {
            skin += attr_BoneWeights[i] * u_BoneMatrix[int(attr_BoneIndexes[i])];
        }
        position = skin * position;
        normal = mat3(skin) * normal;
    }
#endif

    gl_Position = u_ModelViewProjectionMatrix * position;
    var_Position = (u_ModelMatrix * position).xyz;
    var_Normal = mat3(u_ModelMatrix) * normal;
}
