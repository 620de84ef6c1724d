#pragma once

#include <string_view>

// GLSL 3.30 sources of the built-in shaders. Vertex attributes: 0 position, 1 normal,
// 2 colour, 3 texture coordinate. Lighting and fog are computed in world space.
namespace render::gl::sources {

inline constexpr std::string_view MeshVertex = R"(#version 330 core
in vec3 a_position;
in vec3 a_normal;
in vec4 a_color;
in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_viewProjection;
uniform mat3 u_normalMatrix;
uniform vec3 u_cameraPosition;
out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;
out float v_distance;
void main()
{
    vec4 world = u_model * vec4(a_position, 1.0);
    v_normal = u_normalMatrix * a_normal;
    v_color = a_color;
    v_uv = a_uv;
    v_distance = length(world.xyz - u_cameraPosition);
    gl_Position = u_viewProjection * world;
}
)";

// Pushes the surface out along its normals by _Outline times the distance to the camera, so
// the hull reads as a line of about the same width near and far.
inline constexpr std::string_view HullVertex = R"(#version 330 core
in vec3 a_position;
in vec3 a_normal;
uniform mat4 u_model;
uniform mat4 u_viewProjection;
uniform mat3 u_normalMatrix;
uniform vec3 u_cameraPosition;
uniform float _Outline;
out float v_distance;
void main()
{
    vec4 world = u_model * vec4(a_position, 1.0);
    vec3 normal = normalize(u_normalMatrix * a_normal);
    v_distance = length(world.xyz - u_cameraPosition);
    world.xyz += normal * (_Outline * v_distance);
    gl_Position = u_viewProjection * world;
}
)";

// Shared by every fragment shader: fog, and the sun and ambient light on a surface.
inline constexpr std::string_view Common = R"(
uniform vec3 u_sunDirection;
uniform vec4 u_sunColor;
uniform vec4 u_ambient;
uniform vec4 u_fogColor;
uniform float u_fogStart;
uniform float u_fogEnd;
uniform float u_fogOn;
vec3 applyFog(vec3 color, float distance)
{
    float f = u_fogOn * clamp((distance - u_fogStart) / max(u_fogEnd - u_fogStart, 0.001), 0.0, 1.0);
    return mix(color, u_fogColor.rgb, f);
}
vec3 lighting(vec3 normal)
{
    return u_ambient.rgb + u_sunColor.rgb * max(dot(normalize(normal), -u_sunDirection), 0.0);
}
)";

// What a shader defined by the game sees besides Common.
inline constexpr std::string_view CustomInputs = R"(
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
in float v_distance;
out vec4 fragColor;
)";

inline constexpr std::string_view LitFragment = R"(
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
in float v_distance;
uniform vec4 _Color;
uniform vec4 _Emission;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main()
{
    vec4 base = _Color * v_color * texture(_MainTex, v_uv);
    vec3 n = gl_FrontFacing ? v_normal : -v_normal;
    vec3 lit = base.rgb * lighting(n) + _Emission.rgb;
    fragColor = vec4(applyFog(lit, v_distance), base.a);
}
)";

inline constexpr std::string_view UnlitFragment = R"(
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
in float v_distance;
uniform vec4 _Color;
uniform vec4 _Emission;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main()
{
    vec4 base = _Color * v_color * texture(_MainTex, v_uv);
    fragColor = vec4(applyFog(base.rgb + _Emission.rgb, v_distance), base.a);
}
)";

inline constexpr std::string_view HullFragment = R"(
in float v_distance;
uniform vec4 _OutlineColor;
out vec4 fragColor;
void main()
{
    fragColor = vec4(applyFog(_OutlineColor.rgb, v_distance), _OutlineColor.a);
}
)";

// Lines and particles: vertex colour times an optional texture; u_round fades a quad to a
// soft disc (particles without a texture).
inline constexpr std::string_view SpriteFragment = R"(
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
in float v_distance;
uniform sampler2D _MainTex;
uniform float u_round;
out vec4 fragColor;
void main()
{
    vec4 color = v_color * texture(_MainTex, v_uv);
    if (u_round > 0.5) {
        float d = length(v_uv * 2.0 - 1.0);
        color.a *= clamp((1.0 - d) * 2.0, 0.0, 1.0);
    }
    fragColor = vec4(applyFog(color.rgb, v_distance), color.a);
}
)";

} // namespace render::gl::sources
