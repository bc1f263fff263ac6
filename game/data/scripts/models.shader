// The materials of the models that game/content/model/ shapes.

models/paint
{
    {
        diffuseMap models/paint
        specularMap models/paint_specular
    }
}

models/paint_blue
{
    {
        diffuseMap models/paint_blue
        specularMap models/paint_blue_specular
    }
}

models/steel
{
    {
        diffuseMap models/steel
        specularMap models/steel_specular
    }
}

models/glow
{
    {
        map $whiteimage
        rgbGen const ( 1 0.9 0.6 )
    }
}
