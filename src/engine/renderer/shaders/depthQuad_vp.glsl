// A quad in clip coordinates, for the passes over the view that turn depths into distances.

IN vec3 attr_Position;

uniform vec3 u_zFar;  // z: the far distance, 0 for an infinite projection

// For a normalised device depth d, the distance along the view axis is x / (y - d * z).
OUT(flat) vec3 unprojectionParams;

void main()
{
    gl_Position = vec4(attr_Position, 1.0);

    float zFar = u_zFar.z;
    unprojectionParams = zFar > 0.0 ? vec3(r_zNear * zFar, zFar, zFar - r_zNear) : vec3(2.0 * r_zNear, 1.0, 1.0);
}
