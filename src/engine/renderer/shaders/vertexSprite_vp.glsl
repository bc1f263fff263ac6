// Vertex library: VertexFetch for quads that turn towards the viewer. Each vertex lies on the sprite's anchor and is
// moved out to its corner here.

#if defined(USE_VERTEX_SPRITE)

IN vec3 attr_Position;
IN vec4 attr_Color;
IN vec4 attr_TexCoord0;    // the signs of z and w tell the corner
IN vec4 attr_Orientation;  // (angle in degrees, -, -, radius), or (axis, -radius) for a beam

// Both in model space.
uniform vec3 u_ViewOrigin;
uniform vec3 u_ViewUp;

// Set by VertexFetch: the depth over which the sprite fades into what lies behind it.
float spriteDepthScale;

// Unrotated, the image stands upright: s runs to the viewer's right and t downwards.
localBasis FacingBasis(in vec3 toViewer, in float degrees)
{
    vec3 right = normalize(cross(u_ViewUp, toViewer));
    vec3 down = cross(right, toViewer);
    float sine = sin(radians(degrees));
    float cosine = cos(radians(degrees));
    return localBasis(cosine * right + sine * down, cosine * down - sine * right, toViewer);
}

localBasis BeamBasis(in vec3 toViewer, in vec3 axis)
{
    return localBasis(normalize(axis), normalize(cross(axis, toViewer)), toViewer);
}

void VertexFetch(out vec4 position, out localBasis basis, out vec4 color, out vec2 texCoord, out vec2 lightCoord)
{
    vec2 corner = sign(attr_TexCoord0.zw);
    float radius = abs(attr_Orientation.w);
    vec3 toViewer = normalize(u_ViewOrigin - attr_Position);

    vec3 outwards;
    if (attr_Orientation.w > 0.0) {
        basis = FacingBasis(toViewer, attr_Orientation.x);
        outwards = corner.x * basis.tangent + corner.y * basis.binormal;
    } else {
        basis = BeamBasis(toViewer, attr_Orientation.xyz);
        outwards = corner.y * basis.binormal;
    }

    position = vec4(attr_Position + radius * outwards, 1.0);
    color = attr_Color;
    texCoord = 0.5 * corner + 0.5;
    lightCoord = abs(attr_TexCoord0.zw);
    spriteDepthScale = 2.0 * radius;
}

#endif
