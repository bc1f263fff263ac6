// Reduces 4 x 4 tiles of depthtile1_fp.glsl to one light tile of the same form. Empty tiles do not count.

uniform sampler2D u_DepthMap;

DECLARE_OUTPUT(vec4)

const float EMPTY_TILE = 99999.0;

void main()
{
    vec2 sourceSize = ceil(r_FBufSize / 4.0);
    vec2 firstTexel = 4.0 * floor(gl_FragCoord.xy) + 0.5;

    float largest = 0.0;
    float smallest = EMPTY_TILE;
    vec2 sums = vec2(0.0);
    float count = 0.0;
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 4; x++) {
            vec2 texel = firstTexel + vec2(x, y);
            vec4 tile = texture2D(u_DepthMap, texel / sourceSize);
            if (all(lessThan(texel, sourceSize)) && tile.y < EMPTY_TILE) {
                largest = max(largest, tile.x);
                smallest = min(smallest, tile.y);
                sums += tile.zw;
                count++;
            }
        }
    }

    outputColor = count > 0.0 ? vec4(largest, smallest, sums / count) : vec4(vec3(EMPTY_TILE), 0.0);
}
