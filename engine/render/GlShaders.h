#pragma once
// The built-in GLSL, written once for `#version 330 core` and `#version 300 es`: the renderer
// prepends the version line (and default precisions for ES). Internal to engine_render.
namespace eng::render::glsl {

// Mesh variants by define: UNLIT, PROJECTED, MIRROR (with UNLIT: the projected texture at a matrix
// applied to the object-space vertex), VERTEX_LIT (lighting per vertex, for draws a few
// pixels across: it looks the same there and saves the per-pixel normalise and most varyings,
// which llvmpipe pays for per triangle) and UNTEXTURED (a white main texture: no uv, no sample).
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_model0;
layout(location = 4) in vec4 i_model1;
layout(location = 5) in vec4 i_model2;
layout(location = 6) in vec4 i_model3;
layout(location = 7) in vec3 i_normal0;
layout(location = 8) in vec3 i_normal1;
layout(location = 9) in vec3 i_normal2;
layout(location = 10) in vec4 i_color;
layout(location = 11) in vec4 i_uvST;
uniform mat4 u_viewProj;
#ifdef VERTEX_LIT
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
#elif !defined(UNLIT)
out vec3 v_normal;
#endif
#ifndef UNTEXTURED
out vec2 v_uv;
#endif
out vec4 v_color;
#ifdef PROJECTED
out vec3 v_world;
#endif
#ifdef MIRROR
uniform mat4 u_projMatrix;
out vec4 v_proj;
#endif
void main() {
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    vec4 world = model * vec4(a_position, 1.0);
#ifdef PROJECTED
    v_world = world.xyz;
#endif
#ifdef MIRROR
    v_proj = u_projMatrix * vec4(a_position, 1.0);
#endif
#ifdef VERTEX_LIT
    vec3 n = normalize(mat3(i_normal0, i_normal1, i_normal2) * a_normal);
    float ndl = max(dot(n, u_lightDir), 0.0);
    vec3 ambient = mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5);
    v_color = vec4(i_color.rgb * (ambient + u_lightColor * ndl), i_color.a);
#else
#ifndef UNLIT
    v_normal = mat3(i_normal0, i_normal1, i_normal2) * a_normal;
#endif
    v_color = i_color;
#endif
#ifndef UNTEXTURED
    v_uv = a_uv * i_uvST.xy + i_uvST.zw;
#endif
    gl_Position = u_viewProj * world;
}
)";

inline constexpr const char* kMeshFragment = R"(
#if !defined(UNLIT) && !defined(VERTEX_LIT)
in vec3 v_normal;
uniform vec3 u_lightDir;     // toward the light
uniform vec3 u_lightColor;   // colour x intensity
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
#endif
#ifndef UNTEXTURED
in vec2 v_uv;
uniform sampler2D u_mainTex;
#endif
in vec4 v_color;
#ifdef PROJECTED
in vec3 v_world;
uniform sampler2D u_projTex;
uniform mat4 u_projMatrix;
uniform float u_projStrength;
#endif
#ifdef MIRROR
in vec4 v_proj;
uniform sampler2D u_projTex;
#endif
layout(location = 0) out vec4 o_color;
void main() {
#ifdef UNTEXTURED
    vec4 albedo = v_color;
#else
    vec4 albedo = texture(u_mainTex, v_uv) * v_color;
#endif
#if defined(MIRROR)
    o_color = vec4(texture(u_projTex, v_proj.xy / v_proj.w).rgb, 1.0) * albedo;
#elif defined(UNLIT) || defined(VERTEX_LIT)
    o_color = albedo;
#else
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, u_lightDir), 0.0);
    vec3 ambient = mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5);
    vec3 rgb = albedo.rgb * (ambient + u_lightColor * ndl);
#ifdef PROJECTED
    vec4 p = u_projMatrix * vec4(v_world, 1.0);
    vec2 uv = p.xy / p.w;
    float inside = (p.w > 0.0 && uv.x >= 0.0 && uv.x <= 1.0 && uv.y >= 0.0 && uv.y <= 1.0) ? 1.0 : 0.0;
    vec4 s = texture(u_projTex, uv);
    rgb = mix(rgb, s.rgb, clamp(u_projStrength * s.a * inside, 0.0, 1.0));
#endif
    o_color = vec4(rgb, albedo.a);
#endif
}
)";

inline constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

inline constexpr const char* kTexturedFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
layout(location = 0) out vec4 o_color;
void main() {
    o_color = texture(u_tex, v_uv) * v_color;
}
)";

}  // namespace eng::render::glsl
