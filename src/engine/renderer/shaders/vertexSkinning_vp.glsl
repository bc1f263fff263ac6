// Vertex library: VertexFetch for vertices that follow up to four bones.

#if defined(USE_VERTEX_SKINNING)

IN vec3 attr_Position;
IN vec2 attr_TexCoord0;
IN vec4 attr_Color;
IN vec4 attr_QTangent;
IN vec4 attr_BoneFactors;  // each is bone index * 256 + weight * 255

// Per bone: its rotation, then its translation with the scale in w.
uniform vec4 u_Bones[2 * MAX_GLSL_BONES];

void AddBone(in float factor, in localBasis rest, inout vec3 position, inout localBasis basis)
{
    float bone = floor(factor / 256.0);
    float weight = (factor - 256.0 * bone) / 255.0;
    vec4 rotation = u_Bones[2 * int(bone)];
    vec4 placement = u_Bones[2 * int(bone) + 1];

    position += weight * (QuatTransVec(rotation, attr_Position) * placement.w + placement.xyz);
    basis.tangent += weight * QuatTransVec(rotation, rest.tangent);
    basis.binormal += weight * QuatTransVec(rotation, rest.binormal);
    basis.normal += weight * QuatTransVec(rotation, rest.normal);
}

void VertexFetch(out vec4 position, out localBasis basis, out vec4 color, out vec2 texCoord, out vec2 lightCoord)
{
    localBasis rest = QTangentToLocalBasis(attr_QTangent);
    vec3 positionSum = vec3(0.0);
    localBasis basisSum = localBasis(vec3(0.0), vec3(0.0), vec3(0.0));
    AddBone(attr_BoneFactors.x, rest, positionSum, basisSum);
    AddBone(attr_BoneFactors.y, rest, positionSum, basisSum);
    AddBone(attr_BoneFactors.z, rest, positionSum, basisSum);
    AddBone(attr_BoneFactors.w, rest, positionSum, basisSum);

    position = vec4(positionSum, 1.0);
    basis = localBasis(normalize(basisSum.tangent), normalize(basisSum.binormal), normalize(basisSum.normal));
    color = attr_Color;
    texCoord = attr_TexCoord0;
    lightCoord = attr_TexCoord0;
}

#endif
