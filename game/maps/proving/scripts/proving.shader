// The materials of the map "proving". Their images are painted by game/content/proving/.
//
// Forward lights reach a stage only when diffuseMap is its last map, and it casts shadows only with a specularMap.

textures/proving/masonry
{
    {
        normalMap textures/proving/masonry_normal
        specularMap textures/proving/masonry_specular
        diffuseMap textures/proving/masonry
    }
}

textures/proving/paving
{
    {
        normalMap textures/proving/paving_normal
        specularMap textures/proving/paving_specular
        diffuseMap textures/proving/paving
    }
}

textures/proving/slate
{
    {
        normalMap textures/proving/slate_normal
        specularMap textures/proving/slate_specular
        diffuseMap textures/proving/slate
    }
}

textures/proving/marble
{
    {
        normalMap textures/proving/marble_normal
        specularMap textures/proving/marble_specular
        diffuseMap textures/proving/marble
    }
}

textures/proving/panel
{
    {
        normalMap textures/proving/panel_normal
        specularMap textures/proving/panel_specular
        diffuseMap textures/proving/panel
    }
}

textures/proving/plate
{
    {
        normalMap textures/proving/plate_normal
        specularMap textures/proving/plate_specular
        diffuseMap textures/proving/plate
    }
}

textures/proving/lit_panel
{
    {
        normalMap textures/proving/lit_panel_normal
        specularMap textures/proving/lit_panel_specular
        glowMap textures/proving/lit_panel_emission
        diffuseMap textures/proving/lit_panel
    }
}

textures/proving/door
{
    {
        normalMap textures/proving/door_normal
        specularMap textures/proving/door_specular
        glowMap textures/proving/door_emission
        diffuseMap textures/proving/door
    }
}

textures/proving/crate
{
    {
        normalMap textures/proving/crate_normal
        specularMap $blackimage
        diffuseMap textures/proving/crate
    }
}

textures/proving/turf
{
    {
        normalMap textures/proving/turf_normal
        diffuseMap textures/proving/turf
    }
}

textures/proving/lamp
{
    {
        glowMap textures/proving/lamp_emission
        diffuseMap textures/proving/lamp
    }
}

textures/proving/crystal
{
    {
        glowMap textures/proving/crystal_emission
        diffuseMap textures/proving/crystal
    }
}

textures/proving/grating
{
    cull none
    {
        specularMap $blackimage
        diffuseMap textures/proving/grating
        alphaFunc GE128
    }
}

textures/proving/grass
{
    cull none
    {
        clampMap textures/proving/grass
        alphaFunc GE128
        rgbGen vertex
    }
}

textures/proving/banner
{
    cull none
    deformVertexes wave 90 sin 0 3 0 0.4
    {
        specularMap $blackimage
        diffuseMap textures/proving/banner
        alphaFunc GE128
    }
}

textures/proving/energy
{
    cull none
    surfaceParm nolightmap
    {
        map textures/proving/energy
        blendFunc add
        tcMod scroll 0.05 -0.6
    }
}

textures/proving/sky
{
    surfaceParm sky
    surfaceParm nolightmap
    skyParms env/proving 512 -
    {
        map textures/proving/clouds
        blendFunc blend
        tcMod scale 2 2
        tcMod scroll 0.006 0.003
    }
}

textures/proving/fog
{
    surfaceParm fog
    surfaceParm nonsolid
    surfaceParm trans
    surfaceParm nolightmap
    fogParms ( 0.42 0.32 0.62 ) 220
}

textures/proving/water
{
    cull none
    surfaceParm water
    surfaceParm trans
    surfaceParm nolightmap
    // Drawn only with r_liquidMapping. It never blends, but a "blendFunc" before "stage" turns depth writes off.
    {
        blendFunc blend
        stage liquidMap
        map textures/proving/ripples_normal
        rgbGen const ( 0.10 0.32 0.42 )
        fogDensity 0.01
        fresnelScale 0.2
        tcMod scroll 0.02 0.01
    }
    {
        map textures/proving/ripples
        blendFunc blend
        alphaGen const 0.6
        tcMod turb 0 0.04 0 0.25
        tcMod scroll 0.02 0.01
    }
}

textures/proving/haze
{
    cull none
    surfaceParm nolightmap
    sort nearest
    {
        blendFunc blend // before "stage", or it would not turn depth writes off
        stage heathazeMap
        map textures/proving/ripples_normal
        deformMagnitude 3
        tcMod scroll 0.02 0.35
    }
}

textures/proving/chrome
{
    {
        diffuseMap textures/proving/plate
    }
    {
        map textures/proving/clouds
        blendFunc GL_SRC_ALPHA GL_ONE
        rgbGen const ( 0.3 0.33 0.38 )
        tcGen environment
    }
    // Drawn only with r_reflectionMapping. Without it "reflectionMap" loads nothing, so "cubeMap" supplies the image.
    {
        cubeMap env/proving
        reflectionMap env/proving
        blendFunc GL_DST_COLOR GL_SRC_COLOR
    }
}

// The stage is never seen: it gives the shape of the opening.
textures/proving/mirror
{
    portal 2048
    surfaceParm nolightmap
    {
        map $whiteimage
    }
}

textures/proving/nodraw
{
    surfaceParm nodraw
    {
        map $whiteimage
    }
}
