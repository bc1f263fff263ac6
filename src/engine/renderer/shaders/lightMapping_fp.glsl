// Surfaces lit by a light map or by the light grid, and by the dynamic lights of their screen tile.

uniform sampler2D u_DiffuseMap;
uniform sampler2D u_MaterialMap;
uniform sampler2D u_GlowMap;
uniform float u_AlphaThreshold;
uniform vec3 u_ViewOrigin;
uniform vec3 u_LightGridOrigin;
uniform vec3 u_LightGridScale;

// The grid's colours and directions stand in for the maps that a surface lacks.
#if defined(USE_LIGHT_MAPPING)
uniform sampler2D u_LightMap;
#else
uniform sampler3D u_LightMap;
#endif

#if defined(USE_DELUXE_MAPPING)
uniform sampler2D u_DeluxeMap;
#else
uniform sampler3D u_DeluxeMap;
#endif

// The grid is too coarse to give a direction to the light of a wall, and would blotch it.
#if defined(USE_BSP_SURFACE) && defined(USE_LIGHT_MAPPING) && !defined(USE_DELUXE_MAPPING)
#define HACK_NO_BSP_GRID_LIGHTDIR
#endif

IN(smooth) vec3 var_Position;
IN(smooth) vec2 var_TexCoords;
IN(smooth) vec3 var_Tangent;
IN(smooth) vec3 var_Binormal;
IN(smooth) vec3 var_Normal;
IN(smooth) vec4 var_Color;

#if defined(USE_LIGHT_MAPPING) || defined(USE_DELUXE_MAPPING)
IN(smooth) vec2 var_TexLight;
#endif

DECLARE_OUTPUT(vec4)

vec3 GridPosition()
{
    return (var_Position - u_LightGridOrigin) * u_LightGridScale;
}

vec4 LightTexel()
{
#if defined(USE_LIGHT_MAPPING)
    return texture2D(u_LightMap, var_TexLight);
#else
    return texture3D(u_LightMap, GridPosition());
#endif
}

vec3 LightDirection()
{
#if defined(USE_DELUXE_MAPPING)
    return normalize(2.0 * texture2D(u_DeluxeMap, var_TexLight).xyz - 1.0);
#else
    return LightGridDirection(texture3D(u_DeluxeMap, GridPosition()));
#endif
}

void AddPrecomputedLight(in vec3 normal, in vec3 viewDir, in vec4 diffuse, in vec4 material, inout vec4 color)
{
#if defined(HACK_NO_BSP_GRID_LIGHTDIR)
    color.rgb += LightTexel().rgb * diffuse.rgb;
#elif defined(USE_LIGHT_MAPPING)
    // The map already holds the cosine for the flat surface. Take it out, but not so far that grazing light explodes.
    vec3 lightDir = LightDirection();
    vec3 lightColor = LightTexel().rgb / clamp(dot(normalize(var_Normal), lightDir), 0.3, 1.0);
    computeLight(lightDir, normal, viewDir, lightColor, diffuse, material, color);
#else
    vec3 ambientColor;
    vec3 directedColor;
    ReadLightGrid(LightTexel(), ambientColor, directedColor);
    color.rgb += ambientColor * r_AmbientScale * diffuse.rgb;
    computeLight(LightDirection(), normal, viewDir, directedColor, diffuse, material, color);

#if defined(r_rimLighting) && !defined(USE_BSP_SURFACE)
    float rim = pow(1.0 - clamp(dot(normal, viewDir), 0.0, 1.0), r_RimExponent);
    color.rgb += ambientColor * rim * rim * 0.2 * 0.7;
#endif
#endif
}

void main()
{
    vec3 viewDir = normalize(u_ViewOrigin - var_Position);
    mat3 tangentToWorld = TangentToWorld(var_Tangent, var_Binormal, var_Normal);
    vec2 texCoords = ReliefTexCoords(var_TexCoords, viewDir, tangentToWorld);

    vec4 diffuse = texture2D(u_DiffuseMap, texCoords) * var_Color;
    if (abs(diffuse.a + u_AlphaThreshold) <= 1.0) {
        discard;
    }

    vec3 normal = NormalInWorldSpace(texCoords, tangentToWorld);
    vec4 material = texture2D(u_MaterialMap, texCoords);

    vec4 color = vec4(0.0, 0.0, 0.0, diffuse.a);
    AddPrecomputedLight(normal, viewDir, diffuse, material, color);

#if defined(TILED_LIGHTS)
    computeDLights(var_Position, normal, viewDir, diffuse, material, color);
#endif

#if defined(r_glowMapping)
    color.rgb += texture2D(u_GlowMap, texCoords).rgb;
#endif

#if defined(r_showLightMaps)
    color.rgb = LightTexel().rgb;
#elif defined(r_showDeluxeMaps)
    color.rgb = 0.5 * LightDirection() + 0.5;
#elif defined(r_showNormalMaps)
    color.rgb = 0.5 * normal + 0.5;
#elif defined(r_showMaterialMaps)
    color.rgb = material.rgb;
#endif

    outputColor = color;
}
