// The deform vertex shader. The engine puts a material's steps ahead of this text as DEFORM_STEPS, and links the result
// with every program that draws the material. It gets no engine constants.
//
// The steps talk through one register: work.xyz is a vector, work.a the value of the last wave.

const float FULL_TURN = 6.2831853;

// All waves have the period 1.
float waveSin(float x)
{
    return sin(FULL_TURN * fract(x));
}

float waveSquare(float x)
{
    return sign(waveSin(x));
}

float waveTriangle(float x)
{
    return 1.0 - abs(4.0 * fract(x + 0.25) - 2.0);
}

float waveSawtooth(float x)
{
    return fract(x);
}

// Four unrelated numbers from -1 to 1 for a point of the integer lattice.
vec4 LatticeValue(vec4 point)
{
    float seed = dot(mod(point, 251.0), vec4(1.317, 7.713, 3.119, 5.471));
    return 2.0 * fract(sin(seed * vec4(1.0, 1.371, 1.733, 2.113) + vec4(0.4, 1.3, 2.2, 3.1)) * 2731.57) - 1.0;
}

// Smooth value noise. The built-in noise4 returns 0 on most drivers.
vec4 waveNoise(vec4 point)
{
    vec4 cell = floor(point);
    vec4 blend = smoothstep(0.0, 1.0, point - cell);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 16; i++) {
        vec4 corner = mod(floor(float(i) / vec4(1.0, 2.0, 4.0, 8.0)), 2.0);
        vec4 weights = mix(1.0 - blend, blend, corner);
        sum += weights.x * weights.y * weights.z * weights.w * LatticeValue(cell + corner);
    }
    return sum;
}

// A spiral about the z axis, cut off above a height that grows with time.
float waveRotGrow(vec2 position, float height, float growth, float arms, float speed, float time)
{
    return height > growth * time ? 0.0 : 0.5 * sin(arms * atan(position.y, position.x) + speed * time) + 0.5;
}

#define DSTEP_LOAD_POS(X, Y, Z) work.xyz = position.xyz * vec3(X, Y, Z);
#define DSTEP_LOAD_NORM(X, Y, Z) work.xyz = normal * vec3(X, Y, Z);
#define DSTEP_LOAD_COLOR(X, Y, Z) work.xyz = color.rgb * vec3(X, Y, Z);
#define DSTEP_LOAD_TC(X, Y, Z) work.xyz = vec3(texCoord, 1.0) * vec3(X, Y, Z);
#define DSTEP_LOAD_VEC(X, Y, Z) work.xyz = vec3(X, Y, Z);

#define WAVE_ARGUMENT(PHASE, SPREAD, FREQUENCY) ((PHASE) + (SPREAD) * (work.x + work.y + work.z) + (FREQUENCY) * time)
#define DSTEP_SIN(X, Y, Z) work.a = waveSin(WAVE_ARGUMENT(X, Y, Z));
#define DSTEP_SQUARE(X, Y, Z) work.a = waveSquare(WAVE_ARGUMENT(X, Y, Z));
#define DSTEP_TRIANGLE(X, Y, Z) work.a = waveTriangle(WAVE_ARGUMENT(X, Y, Z));
#define DSTEP_SAWTOOTH(X, Y, Z) work.a = waveSawtooth(WAVE_ARGUMENT(X, Y, Z));
#define DSTEP_INV_SAWTOOTH(X, Y, Z) work.a = 1.0 - waveSawtooth(WAVE_ARGUMENT(X, Y, Z));
#define DSTEP_NOISE(X, Y, Z) work = waveNoise(vec4((Y) * work.xyz, (Z) * time));
#define DSTEP_ROTGROW(X, Y, Z) work.a = waveRotGrow(position.xy, work.z, X, Y, Z, time);

#define DISPLACEMENT(BASE, AMPLITUDE) (((BASE) + (AMPLITUDE) * work.a) * work.xyz)
#define DSTEP_MODIFY_POS(X, Y, Z) position.xyz += DISPLACEMENT(X, Y);
#define DSTEP_MODIFY_NORM(X, Y, Z) normal = normalize(normal + DISPLACEMENT(X, Y));
#define DSTEP_MODIFY_COLOR(X, Y, Z) color.rgb += DISPLACEMENT(X, Y);

void DeformVertex(inout vec4 position, inout vec3 normal, inout vec2 texCoord, inout vec4 color, in float time)
{
    vec4 work = vec4(0.0);
    DEFORM_STEPS
}
