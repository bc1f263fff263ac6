// The world's fog, blended over the view by the depth of each pixel.

uniform sampler2D u_ColorMap;  // the fog image; its last row is for rays that lie wholly in the fog
uniform sampler2D u_DepthMap;
uniform vec4 u_FogDistanceVector;
uniform vec4 u_Color;
uniform mat4 u_UnprojectMatrix;
uniform vec3 u_ViewOrigin;
uniform vec4 u_PortalPlane; // what the view sees lies on its positive side; all zero outside a portal's view

DECLARE_OUTPUT(vec4)

// The share of the fog's colour at a distance: the fog lets 1 - alpha of what lies behind through.
vec4 FogAt(float fogDistance)
{
    return u_Color * texture2D(u_ColorMap, vec2(fogDistance, 1.0));
}

void main()
{
    float depth = texture2D(u_DepthMap, gl_FragCoord.xy / r_FBufSize).r;
    vec4 position = u_UnprojectMatrix * vec4(gl_FragCoord.xy, depth, 1.0);
    position /= position.w;
    float fogDistance = dot(position, u_FogDistanceVector);
    vec4 fog = FogAt(fogDistance);

    // The enclosing view fogs the way up to the portal. Through it, what is let through of the whole way is what that
    // stretch lets through, times what this pass lets through.
    vec3 ray = position.xyz - u_ViewOrigin;
    float across = dot(u_PortalPlane.xyz, ray);
    float toPortal = clamp((u_PortalPlane.w - dot(u_PortalPlane.xyz, u_ViewOrigin)) / max(across, 1e-6), 0.0, 1.0);
    // Read outside the branch, so that the image's level of detail stays defined along the portal's outline.
    float before = 1.0 - FogAt(toPortal * fogDistance).a;
    if (across > 0.0) {
        fog.a = before > 1.0 / 512.0 ? clamp(1.0 - (1.0 - fog.a) / before, 0.0, 1.0) : 0.0;
    }
    outputColor = fog;
}
