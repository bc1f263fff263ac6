// The materials of the models that game/content/model/ shapes.
//
// Forward lights reach a stage only when diffuseMap is its last map, and it casts shadows only with a specularMap.

models/paint
{
    {
        specularMap models/paint_specular
        diffuseMap models/paint
    }
}

models/paint_blue
{
    {
        specularMap models/paint_blue_specular
        diffuseMap models/paint_blue
    }
}

models/steel
{
    {
        specularMap models/steel_specular
        diffuseMap models/steel
    }
}

models/glow
{
    {
        map $whiteimage
        rgbGen const ( 1 0.9 0.6 )
    }
}
