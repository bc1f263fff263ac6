// Vertex library, ahead of the other three: what they share, and VertexFetch for plain vertices.
//
// VertexFetch gives a vertex in model space, whatever layout it is stored in. The main text then passes it through
// DeformVertex, which the permutation's deform vertex shader supplies.

// A surface is drawn by several programs in turn, with depth tests that expect the very same positions.
invariant gl_Position;

struct localBasis {
    vec3 tangent;
    vec3 binormal;
    vec3 normal;
};

void DeformVertex(inout vec4 position, inout vec3 normal, inout vec2 texCoord, inout vec4 color, in float time);

vec3 QuatTransVec(in vec4 quat, in vec3 v)
{
    vec3 twiceCross = 2.0 * cross(quat.xyz, v);
    return v + quat.w * twiceCross + cross(quat.xyz, twiceCross);
}

// A quaternion and its negative are the same rotation, so the sign of w is free to tell a mirrored frame.
localBasis QTangentToLocalBasis(in vec4 qtangent)
{
    float handedness = qtangent.w < 0.0 ? -1.0 : 1.0;
    return localBasis(QuatTransVec(qtangent, vec3(handedness, 0.0, 0.0)),
                      QuatTransVec(qtangent, vec3(0.0, 1.0, 0.0)),
                      QuatTransVec(qtangent, vec3(0.0, 0.0, 1.0)));
}

#if !defined(USE_VERTEX_ANIMATION) && !defined(USE_VERTEX_SKINNING) && !defined(USE_VERTEX_SPRITE)

IN vec3 attr_Position;
IN vec4 attr_Color;
IN vec4 attr_QTangent;
IN vec4 attr_TexCoord0;

void VertexFetch(out vec4 position, out localBasis basis, out vec4 color, out vec2 texCoord, out vec2 lightCoord)
{
    position = vec4(attr_Position, 1.0);
    basis = QTangentToLocalBasis(attr_QTangent);
    color = attr_Color;
    texCoord = attr_TexCoord0.xy;
    lightCoord = attr_TexCoord0.zw;
}

#endif
