// Shows the distances in a shadow map as greys, from black at the light to white.

uniform sampler2D u_ShadowMap;

IN(smooth) vec2 var_TexCoord;

DECLARE_OUTPUT(vec4)

void main()
{
    vec4 texel = texture2D(u_ShadowMap, var_TexCoord);

#if defined(EVSM) && !defined(r_EVSMPostProcess)
    // A positive z is the clear colour: nothing was drawn there.
    float depth = texel.z > 0.0 ? 1.0 : 0.5 * log(texel.x) / r_EVSMExponents.x + 0.5;
#elif defined(TEXTURE_RG)
    float depth = texel.r;
#else
    float depth = texel.a;
#endif

#if defined(VSM) && defined(VSM_CLAMP)
    depth = 2.0 * depth - 1.0;
#endif

    outputColor = vec4(vec3(depth), 1.0);
}
