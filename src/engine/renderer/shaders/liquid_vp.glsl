// The surface of a liquid. It is never skinned, animated or deformed.

invariant gl_Position;

IN vec3 attr_Position;
IN vec2 attr_TexCoord0;
IN vec4 attr_QTangent;

uniform mat4 u_TextureMatrix;
uniform mat4 u_ModelMatrix;
uniform mat4 u_ModelViewProjectionMatrix;

OUT(smooth) vec3 var_Position;
OUT(smooth) vec2 var_TexCoords;
OUT(smooth) vec3 var_Tangent;
OUT(smooth) vec3 var_Binormal;
OUT(smooth) vec3 var_Normal;

vec3 TangentToWorld(in vec3 axis)
{
    vec3 twiceCross = 2.0 * cross(attr_QTangent.xyz, axis);
    return mat3(u_ModelMatrix) * (axis + attr_QTangent.w * twiceCross + cross(attr_QTangent.xyz, twiceCross));
}

void main()
{
    vec4 position = vec4(attr_Position, 1.0);
    gl_Position = u_ModelViewProjectionMatrix * position;
    var_Position = (u_ModelMatrix * position).xyz;
    var_TexCoords = (u_TextureMatrix * vec4(attr_TexCoord0, 0.0, 1.0)).st;

    // A negative w tells a mirrored frame.
    var_Tangent = TangentToWorld(vec3(attr_QTangent.w < 0.0 ? -1.0 : 1.0, 0.0, 0.0));
    var_Binormal = TangentToWorld(vec3(0.0, 1.0, 0.0));
    var_Normal = TangentToWorld(vec3(0.0, 0.0, 1.0));
}
