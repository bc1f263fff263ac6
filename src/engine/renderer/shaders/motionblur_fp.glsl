// Smears the view along the camera's motion: near things more than far ones.

uniform sampler2D u_ColorMap;
uniform sampler2D u_DepthMap;
uniform vec3 u_blurVec;  // world units to the right, up and forward
uniform vec3 u_zFar;     // x, y: the tangents of half the field of view; z: the far distance, 0 for an infinite projection

DECLARE_OUTPUT(vec4)

const int SAMPLES = 6;

// The distance along the view axis of a normalised device depth, by the view's projection.
float Distance(in float deviceDepth)
{
    float zFar = u_zFar.z;
    if (zFar > 0.0) {
        return r_zNear * zFar / max(zFar - deviceDepth * (zFar - r_zNear), 1.0e-7);
    }
    return 2.0 * r_zNear / max(1.0 - deviceDepth, 1.0e-7);
}

vec3 Unproject(in vec2 screen)
{
    float deviceDepth = 2.0 * texture2D(u_DepthMap, screen).r - 1.0;
    return vec3((2.0 * screen - 1.0) * u_zFar.xy, 1.0) * Distance(deviceDepth);
}

vec2 Project(in vec3 position)
{
    return clamp(0.5 * position.xy / (u_zFar.xy * max(position.z, 1.0e-3)) + 0.5, 0.0, 1.0);
}

void main()
{
    vec3 start = Unproject(gl_FragCoord.xy / r_FBufSize);
    vec4 sum = vec4(0.0);
    float total = 0.0;
    float weight = 1.0;
    for (int i = 0; i < SAMPLES; i++) {
        sum += weight * texture2D(u_ColorMap, Project(start + u_blurVec * float(i) / float(SAMPLES - 1)));
        total += weight;
        weight *= 0.5;
    }
    outputColor = sum / total;
}
