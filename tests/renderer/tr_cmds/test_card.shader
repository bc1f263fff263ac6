card/plain
{
    {
        map $whiteimage
        blendFunc blend
        rgbGen vertex
        alphaGen vertex
    }
}
card/quarters
{
    {
        nearest
        map card/quarters
        blendFunc blend
        rgbGen vertex
        alphaGen vertex
    }
}
