#pragma once
// The built-in GLSL, written once for `#version 330 core` and `#version 300 es`: the renderer
// prepends the version line (and default precisions for ES). Internal to engine_render.
namespace eng::render::glsl {

// Mesh variants by define: UNLIT, PROJECTED, MIRROR (with UNLIT: the projected texture at a matrix
// applied to the object-space vertex), VERTEX_LIT (lighting per vertex, for draws a few
// pixels across: it looks the same there and saves the per-pixel normalise and most varyings,
// which llvmpipe pays for per triangle), UNTEXTURED (a white main texture: no uv, no sample) and
// WORLD_UV (the main texture laid on in world metres along the face's main axis, so a plank floor
// or a wallpaper keeps its scale on a part of any size).
// Lit and Projected light in linear colour: colours and textures are decoded (squared, close to
// sRGB), lit by the sun (times its shadow) and the sky/ground ambient, tone mapped back to the
// screen, then fogged with distance. Unlit draws keep their colours as they are.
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
#ifndef UNLIT
uniform mat4 u_shadowMatrix;  // world to shadow map [0,1]^3
uniform vec3 u_shadowBias;    // x: along the normal, in metres
uniform vec2 u_fog;           // start, 1 / (end - start), in metres of view depth
#ifdef VERTEX_LIT
out vec3 v_shadow;            // in the shadow map
#else
out vec4 v_shadow;            // xyz: in the shadow map; w: how much fog (linear in depth, exact per vertex)
#endif
#endif
#ifdef VERTEX_LIT
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform vec4 u_fogColor;
out vec3 v_sun;  // the vertex's screen colour in full sun (v_color: in shadow)
vec3 toScreen(vec3 c) {
    vec3 x = max(c - 0.004, 0.0);
    return (x * (6.2 * x + 0.5)) / (x * (6.2 * x + 1.7) + 0.06);
}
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
#if !defined(UNLIT) || defined(WORLD_UV)
    vec3 n = normalize(mat3(i_normal0, i_normal1, i_normal2) * a_normal);
#endif
#ifndef UNLIT
    v_shadow.xyz = (u_shadowMatrix * vec4(world.xyz + n * u_shadowBias.x, 1.0)).xyz;
    gl_Position = u_viewProj * world;
    // A perspective clip w is the view depth (an orthographic view's is 1: no fog).
    float fogAmount = (gl_Position.w - u_fog.x) * u_fog.y;
#ifndef VERTEX_LIT
    v_shadow.w = fogAmount;
#endif
    vec4 albedo = vec4(i_color.rgb * i_color.rgb, i_color.a);
#endif
#ifdef VERTEX_LIT
    // Shaded and sunlit colours are tone mapped and fogged here; the pixel only mixes them by
    // its shadow, which is exact wherever the shadow is whole or none.
    float ndl = max(dot(n, u_lightDir), 0.0);
    vec3 ambient = albedo.rgb * mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5);
    float fog = clamp(fogAmount, 0.0, 1.0) * u_fogColor.a;
    v_color = vec4(mix(toScreen(ambient), u_fogColor.rgb, fog), albedo.a);
    v_sun = mix(toScreen(ambient + albedo.rgb * u_lightColor * ndl), u_fogColor.rgb, fog);
#elif !defined(UNLIT)
    v_normal = n;
    v_color = albedo;
#else
    v_color = i_color;
#endif
#if defined(WORLD_UV) && !defined(UNTEXTURED)
    vec3 an = abs(n);
    vec2 wuv = an.y > 0.7071 ? world.xz : (an.x > an.z ? world.zy : world.xy);
    v_uv = wuv * i_uvST.xy + i_uvST.zw;
#elif !defined(UNTEXTURED)
    v_uv = a_uv * i_uvST.xy + i_uvST.zw;
#endif
#ifdef UNLIT
    gl_Position = u_viewProj * world;
#endif
}
)";

inline constexpr const char* kMeshFragment = R"(
#ifdef VERTEX_LIT
in vec3 v_shadow;
#elif !defined(UNLIT)
in vec4 v_shadow;
#endif
#ifndef UNLIT
uniform sampler2DShadow u_shadowMap;
uniform vec3 u_shadowBias;   // y: one texel of the map; z: 1 with a shadow map, 0 without
#endif
#if !defined(UNLIT) && !defined(VERTEX_LIT)
uniform vec4 u_fogColor;     // rgb on screen; a: the most fog there is
#endif
#if !defined(UNLIT) && !defined(VERTEX_LIT)
in vec3 v_normal;
uniform vec3 u_lightDir;     // toward the light
uniform vec3 u_lightColor;   // colour x intensity
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
#endif
#ifdef VERTEX_LIT
in vec3 v_sun;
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
#ifndef UNLIT
// Two bilinear compares (each a 2x2 percentage-closer filter) a texel apart on the diagonal: a
// soft edge about two texels wide for the price of two lookups, which a software rasteriser feels.
float sunVisible() {
    if (u_shadowBias.z == 0.0) return 1.0;
    vec3 c = v_shadow.xyz;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    float t = u_shadowBias.y * 0.75;
    return 0.5 * (texture(u_shadowMap, vec3(c.xy + vec2(-t, -t), c.z)) + texture(u_shadowMap, vec3(c.xy + vec2(t, t), c.z)));
}
#endif
#if !defined(UNLIT) && !defined(VERTEX_LIT)
// Linear light to the screen: a filmic curve with the display gamma built in.
vec3 toScreen(vec3 c) {
    vec3 x = max(c - 0.004, 0.0);
    return (x * (6.2 * x + 0.5)) / (x * (6.2 * x + 1.7) + 0.06);
}
vec3 fogged(vec3 rgb) {
    float f = clamp(v_shadow.w, 0.0, 1.0) * u_fogColor.a;
    return mix(rgb, u_fogColor.rgb, f);
}
#endif
void main() {
#ifdef UNTEXTURED
    vec4 albedo = v_color;
#elif defined(UNLIT) || defined(VERTEX_LIT)
    vec4 t = texture(u_mainTex, v_uv);
    vec4 albedo = t * v_color;
#else
    vec4 t = texture(u_mainTex, v_uv);
    vec4 albedo = vec4(t.rgb * t.rgb, t.a) * v_color;
#endif
#if defined(MIRROR)
    o_color = vec4(texture(u_projTex, v_proj.xy / v_proj.w).rgb, 1.0) * albedo;
#elif defined(UNLIT)
    o_color = albedo;
#elif defined(VERTEX_LIT)
    // The texture scales the screen colour: the tone curve is close to a square root there, so
    // this matches lighting the squared texel.
#ifdef UNTEXTURED
    o_color = vec4(mix(v_color.rgb, v_sun, sunVisible()), v_color.a);
#else
    o_color = vec4(mix(v_color.rgb, v_sun, sunVisible()) * t.rgb, albedo.a);
#endif
#else
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, u_lightDir), 0.0);
    vec3 ambient = mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5);
    vec3 rgb = toScreen(albedo.rgb * (ambient + u_lightColor * (ndl * sunVisible())));
#ifdef PROJECTED
    vec4 p = u_projMatrix * vec4(v_world, 1.0);
    vec2 uv = p.xy / p.w;
    float inside = (p.w > 0.0 && uv.x >= 0.0 && uv.x <= 1.0 && uv.y >= 0.0 && uv.y <= 1.0) ? 1.0 : 0.0;
    vec4 s = texture(u_projTex, uv);
    rgb = mix(rgb, s.rgb, clamp(u_projStrength * s.a * inside, 0.0, 1.0));
#endif
    o_color = vec4(fogged(rgb), albedo.a);
#endif
}
)";

// The sun's depth map: positions alone, no colour.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec4 i_model0;
layout(location = 4) in vec4 i_model1;
layout(location = 5) in vec4 i_model2;
layout(location = 6) in vec4 i_model3;
uniform mat4 u_viewProj;
void main() {
    gl_Position = u_viewProj * (mat4(i_model0, i_model1, i_model2, i_model3) * vec4(a_position, 1.0));
}
)";

inline constexpr const char* kShadowFragment = R"(
layout(location = 0) out vec4 o_color;
void main() {
    o_color = vec4(1.0);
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
