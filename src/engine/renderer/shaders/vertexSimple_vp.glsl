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

// A vertex of material geometry.
struct surfaceVertex {
    vec4 position;
    localBasis basis;
    vec4 color;
    vec2 texCoord;
    vec2 lightCoord;
};

void VertexFetch(out vec4 position, out localBasis basis, out vec4 color, out vec2 texCoord, out vec2 lightCoord);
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

// The vertex in model space, moved by the material's deform steps. Its colour is the vertex colour times
// colorModulate plus colorAdd, which the steps may change further. Every program that draws a surface takes its
// position from here, so that their depth tests agree to the bit.
surfaceVertex DeformedVertex(in vec4 colorModulate, in vec4 colorAdd, in float time)
{
    surfaceVertex vertex;
    VertexFetch(vertex.position, vertex.basis, vertex.color, vertex.texCoord, vertex.lightCoord);
    vertex.color = vertex.color * colorModulate + colorAdd;
    DeformVertex(vertex.position, vertex.basis.normal, vertex.texCoord, vertex.color, time);
    return vertex;
}

// Hands on the vertex's position and frame in the space that `modelMatrix` leads to.
void PassFrame(in mat4 modelMatrix, in surfaceVertex vertex, out vec3 position, out vec3 tangent, out vec3 binormal,
               out vec3 normal)
{
    position = (modelMatrix * vertex.position).xyz;
    tangent = mat3(modelMatrix) * vertex.basis.tangent;
    binormal = mat3(modelMatrix) * vertex.basis.binormal;
    normal = mat3(modelMatrix) * vertex.basis.normal;
}

vec2 TransformTexCoord(in mat4 textureMatrix, in vec2 texCoord)
{
    return (textureMatrix * vec4(texCoord, 0.0, 1.0)).st;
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
