// The surface of a liquid: what lies below it, rippled and fogged, mixed with what it mirrors.

uniform sampler2D u_CurrentMap;
uniform sampler2D u_PortalMap;
uniform sampler2D u_DepthMap;
uniform sampler3D u_LightGrid1;
uniform sampler3D u_LightGrid2;
uniform vec3 u_ViewOrigin;
uniform vec3 u_FogColor;
uniform float u_FogDensity;
uniform float u_RefractionIndex;
uniform float u_FresnelPower;
uniform float u_FresnelScale;
uniform float u_FresnelBias;
uniform mat4 u_UnprojectMatrix;
uniform vec3 u_LightGridOrigin;
uniform vec3 u_LightGridScale;

IN(smooth) vec3 var_Position;
IN(smooth) vec2 var_TexCoords;
IN(smooth) vec3 var_Tangent;
IN(smooth) vec3 var_Binormal;
IN(smooth) vec3 var_Normal;

DECLARE_OUTPUT(vec4)

// How far a fully tilted normal shifts the images, as a share of the window.
const float RIPPLE_STRENGTH = 0.03;

// The share of the light from the scene at `screen` that gets through the liquid.
float Transmittance(in vec2 screen)
{
    vec4 bottom = u_UnprojectMatrix * vec4(screen * r_FBufSize, texture2D(u_DepthMap, screen).r, 1.0);
    return exp2(-distance(bottom.xyz / bottom.w, var_Position) * u_FogDensity);
}

// The liquid has no colour of its own to light, only a highlight.
void AddGridLight(in vec3 normal, in vec3 viewDir, in vec3 reflection, inout vec4 color)
{
    vec3 gridPosition = (var_Position - u_LightGridOrigin) * u_LightGridScale;
    vec3 ambientColor;
    vec3 directedColor;
    ReadLightGrid(texture3D(u_LightGrid1, gridPosition), ambientColor, directedColor);
    vec3 lightDir = LightGridDirection(texture3D(u_LightGrid2, gridPosition));
    computeLight(lightDir, normal, viewDir, directedColor, vec4(0.0), vec4(reflection, 1.0), color);
}

void main()
{
    vec3 viewDir = normalize(u_ViewOrigin - var_Position);
    mat3 tangentToWorld = TangentToWorld(var_Tangent, var_Binormal, var_Normal);
    vec2 texCoords = ReliefTexCoords(var_TexCoords, viewDir, tangentToWorld);

    vec3 normal = NormalInWorldSpace(texCoords, tangentToWorld);
    vec2 screen = gl_FragCoord.xy / r_FBufSize;
    vec2 ripple = RIPPLE_STRENGTH * (normal * tangentToWorld).xy;

    // What stands in front of the surface must not show in it.
    vec2 refracted = clamp(screen + u_RefractionIndex * ripple, 0.0, 1.0);
    if (texture2D(u_DepthMap, refracted).r < gl_FragCoord.z) {
        refracted = screen;
    }

#if defined(r_liquidMapping)
    vec3 refraction = texture2D(u_CurrentMap, refracted).rgb;
    vec3 reflection = texture2D(u_PortalMap, clamp(screen + ripple, 0.0, 1.0)).rgb;
#else
    vec3 refraction = vec3(0.7);
    vec3 reflection = vec3(0.7);
#endif

    float grazing = max(1.0 - abs(dot(viewDir, normal)), 1.0e-6);
    float fresnel = clamp(u_FresnelBias + pow(grazing, u_FresnelPower) * u_FresnelScale, 0.0, 1.0);
    vec4 color = vec4(mix(refraction, reflection, fresnel), 1.0);

    if (u_FogDensity > 0.0) {
        color.rgb = mix(u_FogColor, color.rgb, Transmittance(refracted));
    }

    // A stage without specular mapping sets no exponent.
    if (u_SpecularExponent != vec2(0.0)) {
        AddGridLight(normal, viewDir, reflection, color);
    }

#if defined(r_showNormalMaps)
    color.rgb = 0.5 * normal + 0.5;
#endif

    outputColor = color;
}
