// The light lists: one point per tile. Both attributes are normalised device coordinates.

IN vec2 attr_Position;   // the tile's texel in the target
IN vec2 attr_TexCoord0;  // the tile's centre in the window

OUT(smooth) vec2 vPosition;
OUT(smooth) vec2 vTexCoord;

void main()
{
    gl_Position = vec4(attr_Position, 0.0, 1.0);
    gl_PointSize = 1.0;
    vPosition = attr_Position;
    vTexCoord = attr_TexCoord0;
}
