// The materials that the stand-in client module asks for.

// A ball of light, in its entity's colour.
gfx/glow
{
    cull none
    {
        map lights/squarelight1a
        edgeClamp
        blendFunc add
        rgbGen entity
    }
}
