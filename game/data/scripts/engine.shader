// The materials that the engine itself asks for.

// Filled rectangles, in the current 2D colour.
white
{
    cull none
    {
        map $whiteimage
        blendFunc blend
        rgbGen vertex
    }
}

// The console's background.
console
{
    cull none
    {
        map $whiteimage
        blendFunc blend
        rgbGen vertex
    }
}

flareShader
{
    cull none
    {
        map lights/squarelight1a
        edgeClamp
        blendFunc add
        rgbGen vertex
    }
}

sun
{
    cull none
    {
        map lights/squarelight1a
        edgeClamp
        blendFunc add
    }
}

// A light has its falloff along its axis in the first stage, and its pattern across that axis in the second.
lights/defaultPointLight
{
    {
        stage attenuationMapZ
        map lights/squarelight1a
        edgeClamp
    }
    {
        stage attenuationMapXY
        map lights/squarelight1a
        edgeClamp
        colored
    }
}

lights/defaultProjectedLight
{
    {
        stage attenuationMapZ
        map lights/squarelight1a
        edgeClamp
    }
    {
        stage attenuationMapXY
        map lights/squarelight1a
        edgeClamp
        colored
    }
}

lights/defaultDynamicLight
{
    {
        stage attenuationMapZ
        map lights/squarelight1a
        edgeClamp
    }
    {
        stage attenuationMapXY
        map lights/squarelight1a
        edgeClamp
        colored
    }
}
