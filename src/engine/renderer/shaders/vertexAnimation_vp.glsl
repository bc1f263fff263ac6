// Vertex library: VertexFetch for vertices between two frames of an animation.

#if defined(USE_VERTEX_ANIMATION)

IN vec3 attr_Position;
IN vec4 attr_Color;
IN vec4 attr_QTangent;
IN vec2 attr_TexCoord0;
IN vec3 attr_Position2;
IN vec4 attr_QTangent2;

uniform float u_VertexInterpolation;

// Frames hold their positions as normalised 16-bit numbers, divided by this.
const float FRAME_POSITION_RANGE = 512.0;

void VertexAnimation_P_N(in float fraction, out vec4 position, out localBasis basis)
{
    position = vec4(FRAME_POSITION_RANGE * mix(attr_Position, attr_Position2, fraction), 1.0);

    localBasis from = QTangentToLocalBasis(attr_QTangent);
    localBasis to = QTangentToLocalBasis(attr_QTangent2);
    basis = localBasis(normalize(mix(from.tangent, to.tangent, fraction)),
                       normalize(mix(from.binormal, to.binormal, fraction)),
                       normalize(mix(from.normal, to.normal, fraction)));
}

void VertexFetch(out vec4 position, out localBasis basis, out vec4 color, out vec2 texCoord, out vec2 lightCoord)
{
    VertexAnimation_P_N(u_VertexInterpolation, position, basis);
    color = attr_Color;
    texCoord = attr_TexCoord0;
    lightCoord = attr_TexCoord0;
}

#endif
