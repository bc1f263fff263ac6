// Glass that splits the colours of a cube map. No program loads this text.

uniform samplerCube u_ColorMap;
uniform vec3 u_ViewOrigin;
uniform vec3 u_EtaRatio;  // the ratio of the refractive indexes for red, green and blue
uniform float u_FresnelPower;
uniform float u_FresnelScale;
uniform float u_FresnelBias;

IN(smooth) vec3 var_Position;
IN(smooth) vec3 var_Normal;

DECLARE_OUTPUT(vec4)

void main()
{
    vec3 incident = normalize(var_Position - u_ViewOrigin);
    vec3 normal = normalize(var_Normal);

    vec3 reflection = textureCube(u_ColorMap, reflect(incident, normal)).rgb;
    vec3 refraction = vec3(textureCube(u_ColorMap, refract(incident, normal, u_EtaRatio.r)).r,
                           textureCube(u_ColorMap, refract(incident, normal, u_EtaRatio.g)).g,
                           textureCube(u_ColorMap, refract(incident, normal, u_EtaRatio.b)).b);

    float grazing = max(1.0 + dot(incident, normal), 1.0e-6);
    float fresnel = clamp(u_FresnelBias + pow(grazing, u_FresnelPower) * u_FresnelScale, 0.0, 1.0);
    outputColor = vec4(mix(refraction, reflection, fresnel), 1.0);
}
