/*
 * Draws a frame with OpenGL 3.3 or OpenGL ES 3.0. render() frees GL objects of removed resources,
 * creates the render textures, updates the sun's depth map, draws the cameras in turn and lays the
 * UI on top. GL copies of meshes, textures and targets live in vectors indexed by handle slot;
 * they are made on first use and made again when the slot's generation or the resource's revision
 * differs. FramePlanner turns a camera into batches, whose instances go into one stream buffer and
 * are drawn range by range. The GL context has to be current for construction, drawing and
 * destruction alike.
 */
#include "engine/render/GlRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/GlShaders.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace eng::render {
namespace {

// A software GL driver (llvmpipe) takes and frees tens of megabytes of binned geometry every
// frame; glibc would hand the top of the heap back each time and fault it in again on the next
// frame, a few milliseconds of the drawing thread. Freed memory up to this much stays with us.
void keepFrameMemory() {
#ifdef __GLIBC__
    // The static initialiser makes the call once per process, however often this runs; 128 << 20
    // is 134217728 bytes.
    static const bool once = [] { return mallopt(M_TRIM_THRESHOLD, 128 << 20) == 1; }();
    (void)once;
#endif
}

// Returns 0 after logging the driver's message when the source does not compile; otherwise the
// caller owns the shader and has to delete it.
GLuint compileShader(GLenum type, const std::string& source, const char* what) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[4096] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::error(std::string("render: cannot compile the ") + what + " shader: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// A linked program and its uniform locations. A location of -1 means that the program has no such
// uniform; GL ignores writes to -1, so setLight() can set most of them unchecked.
struct Program {
    GLuint id = 0;
    GLint viewProj = -1, mainTex = -1, lightDir = -1, lightColor = -1, ambientSky = -1, ambientGround = -1;
    GLint projTex = -1, projMatrix = -1, projStrength = -1, screen = -1, tex = -1;
    GLint shadowMap = -1, shadowMatrix = -1, shadowBias = -1, fogColor = -1, fog = -1;
};

// Units 0 and 1 carry the main and the projected texture; with a unit to itself the shadow map
// stays bound through a whole view.
constexpr GLint kShadowUnit = 2;

// Builds a program from both stages. The header goes first because GLSL wants #version ahead of
// everything else, then the defines that choose the variant. On failure id stays 0 and the
// locations -1; on success the program is left in use.
Program link(const std::string& header, const char* defines, const char* vs, const char* fs, const char* what) {
    Program p;
    // Both stages compile before either is checked, so one run logs the errors of both.
    GLuint v = compileShader(GL_VERTEX_SHADER, header + defines + vs, what);
    GLuint f = compileShader(GL_FRAGMENT_SHADER, header + defines + fs, what);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return p;
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, v);
    glAttachShader(id, f);
    glLinkProgram(id);
    // The shaders are still attached, so this just marks them; GL frees them together with the
    // program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[4096] = {};
        glGetProgramInfoLog(id, sizeof log, nullptr, log);
        Log::error(std::string("render: cannot link the ") + what + " shader: " + log);
        glDeleteProgram(id);
        return p;
    }
    p.id = id;
    p.viewProj = glGetUniformLocation(id, "u_viewProj");
    p.mainTex = glGetUniformLocation(id, "u_mainTex");
    p.lightDir = glGetUniformLocation(id, "u_lightDir");
    p.lightColor = glGetUniformLocation(id, "u_lightColor");
    p.ambientSky = glGetUniformLocation(id, "u_ambientSky");
    p.ambientGround = glGetUniformLocation(id, "u_ambientGround");
    p.projTex = glGetUniformLocation(id, "u_projTex");
    p.projMatrix = glGetUniformLocation(id, "u_projMatrix");
    p.projStrength = glGetUniformLocation(id, "u_projStrength");
    p.screen = glGetUniformLocation(id, "u_screen");
    p.tex = glGetUniformLocation(id, "u_tex");
    p.shadowMap = glGetUniformLocation(id, "u_shadowMap");
    p.shadowMatrix = glGetUniformLocation(id, "u_shadowMatrix");
    p.shadowBias = glGetUniformLocation(id, "u_shadowBias");
    p.fogColor = glGetUniformLocation(id, "u_fogColor");
    p.fog = glGetUniformLocation(id, "u_fog");
    // Sampler units are stored in the program, so setting them once here is enough, and drawing
    // then only binds textures. glUniform1i writes to the program in use, hence glUseProgram
    // first.
    glUseProgram(id);
    if (p.shadowMap >= 0) glUniform1i(p.shadowMap, kShadowUnit);
    if (p.mainTex >= 0) glUniform1i(p.mainTex, 0);
    if (p.projTex >= 0) glUniform1i(p.projTex, 1);
    if (p.tex >= 0) glUniform1i(p.tex, 0);
    return p;
}

// A mesh's GL copy. generation tells whether the slot has been given to another mesh, revision
// whether the same mesh changed; a vao of 0 means nothing is uploaded.
struct GlMesh {
    uint32_t generation = 0, revision = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

// The GL copy of an image texture. A texture backed by a render target does not use it: texture()
// hands out the colour attachment of its GlTarget.
struct GlTexture {
    uint32_t generation = 0, revision = 0;
    GLuint tex = 0;
};

// A render texture's framebuffer with its attachments. drawn turns true after a camera has drawn
// into it and is false again once the target is rebuilt, so readRenderTexture() does not return
// the initial clear.
struct GlTarget {
    uint32_t generation = 0, revision = 0;
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    bool drawn = false;
};

// One glyph atlas page on the GPU; revision is that of the page when it was last uploaded.
struct GlyphPageTex {
    GLuint tex = 0;
    uint32_t revision = 0;
};

// A buffer rewritten every frame. Uploads map it with INVALIDATE, so a driver still reading the
// last frame's data hands out fresh storage instead of stalling; it only grows.
struct StreamBuffer {
    GLuint id = 0;
    // Bytes of storage allocated so far, which can exceed what the last upload wrote.
    size_t capacity = 0;
    // Binds the buffer to `target` and fills it with `bytes` of `data`.
    void upload(GLenum target, const void* data, size_t bytes) {
        glBindBuffer(target, id);
        // The buffer stays bound for the caller, but mapping a range of zero bytes would be a GL
        // error.
        if (bytes == 0) return;
        if (bytes > capacity) {
            // At least doubles, so slowly growing data does not reallocate each time: with a
            // capacity of 1000, a request for 1200 bytes gives 2000 and one for 5000 gives 5000.
            capacity = std::max(bytes, capacity * 2);
            glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
        }
        void* dst = glMapBufferRange(target, 0, GLsizeiptr(bytes), GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
        if (dst) {
            std::memcpy(dst, data, bytes);
            if (glUnmapBuffer(target)) return;
        }
        // Mapping failed or the store was lost while mapped: copy it in the plain way.
        glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
        // The store keeps its full capacity even on this path, so the next upload can map it
        // without allocating.
        glBufferSubData(target, 0, GLsizeiptr(bytes), data);
    }
};

// More patches than this in one frame are drawn as the one rectangle around them all.
constexpr size_t kMaxShadowPatches = 8;

// Mesh program variants: bit 0 lights per vertex (Lit only), bit 1 skips the white main texture,
// bit 2 lays the main texture on in world space (textured only).
constexpr int kVertexLitVariant = 1, kUntexturedVariant = 2, kWorldUvVariant = 4, kMeshVariants = 8;

// A patch of the shadow map in texels, [x0, x1) x [y0, y1).
struct TexelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Zero for a patch that clamping has flattened against the map's edge.
    int area() const { return (x1 - x0) * (y1 - y0); }
    // Sharing an edge counts as touching: x ranges [0, 4) and [4, 8) do when their y ranges meet
    // too. For culling this errs towards drawing a caster that adds nothing, which the scissor
    // cuts off.
    bool touches(const TexelRect& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
    // Grows this patch to the smallest rectangle around both, including texels that neither
    // covered.
    void add(const TexelRect& o) {
        x0 = std::min(x0, o.x0);
        y0 = std::min(y0, o.y0);
        x1 = std::max(x1, o.x1);
        y1 = std::max(y1, o.y1);
    }
};

// A shadow caster as last drawn.
struct CasterRecord {
    // Identifies the caster between frames: findDirty() pairs old and new records by this index,
    // then compares the other fields.
    uint32_t draw = 0;  // its index in the frame's meshes
    MeshHandle mesh;
    // The mesh's revision at that time; if it has moved on, the bounds that were drawn are no
    // longer known.
    uint32_t revision = 0;
    glm::mat4 model{1.0f};
};

// Instances of one mesh that reach one patch of the shadow map.
struct PatchDraw {
    // Index into ShadowMap::dirty; the instance range below refers to ShadowMap::patchInstances.
    size_t patch = 0;
    MeshHandle mesh;
    uint32_t firstInstance = 0, instanceCount = 0;
};

// The sun's depth map and what it was last drawn from, so an unchanged scene keeps it, a caster
// that moved, came or went redraws only the patches it covered and covers, and a square moved by
// whole texels shifts what it has and draws only the strips it newly covers.
struct ShadowMap {
    // Two maps, because a blit whose source and destination overlap within one image is undefined.
    GLuint fbo[2] = {}, depth[2] = {};  // the map and the one it is shifted into
    // The map that holds the latest depth, which views sample; it flips when a shifted redraw
    // copies into the other one.
    int current = 0;
    int size = 0;
    // False until the first draw and after a resize; it forces a whole redraw.
    bool drawn = false;
    glm::mat4 viewProj{1.0f};           // of the last draw
    std::vector<CasterRecord> casters;  // of the last draw, by draw index
    // This frame's casters by draw index, swapped with `casters` once the map is redrawn.
    std::vector<CasterRecord> scratch;
    // The patches to clear and draw again this frame; a whole redraw holds the full map as its one
    // patch.
    std::vector<TexelRect> dirty;
    std::vector<TexelRect> reach;              // each caster instance's texels, for a partial redraw
    std::vector<InstanceData> patchInstances;  // the instances each patch draws, patch after patch
    std::vector<PatchDraw> patchDraws;
    bool active = false;           // this frame's lit views sample it
    glm::mat4 sampleMatrix{1.0f};  // world to map [0,1]^3
    // The width of a texel in the map's 0 to 1 coordinates.
    float texel = 0;
    int redraws = 0, partialRedraws = 0;
};

// The texels a caster's bounding sphere covers in the map, a texel of margin around it.
TexelRect casterTexels(const glm::mat4& viewProj, const glm::mat4& model, const Bounds& bounds, int size) {
    // The centre in clip space. It is not divided by w, so the projection has to be orthographic.
    const glm::vec4 c = viewProj * (model * glm::vec4(bounds.center(), 1.0f));
    // The longest model axis, so the sphere still encloses a mesh that is stretched along one
    // axis.
    const float scale = std::max(
        {glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
    const float r = bounds.radius() * scale;
    const float half = 0.5f * float(size);
    // The length of the matrix's x row is clip units per world unit, and half the map is texels
    // per clip unit. With size 1024, a row length of 0.05 and r = 2 this is 2 * 0.05 * 512 + 1 =
    // 52.2 texels.
    const float rx = r * glm::length(glm::vec3(viewProj[0][0], viewProj[1][0], viewProj[2][0])) * half + 1.0f;
    const float ry = r * glm::length(glm::vec3(viewProj[0][1], viewProj[1][1], viewProj[2][1])) * half + 1.0f;
    // Takes clip -1..1 to 0..size. A centre at clip 0 lands on texel 512 of 1024; with a reach of
    // 52.2 the patch below runs from floor(459.8) = 459 to ceil(564.2) = 565.
    const float x = (c.x + 1.0f) * half, y = (c.y + 1.0f) * half;
    // Clamping keeps the patch on the map, where glScissor can use it. A sphere wholly beyond an
    // edge ends up with both sides equal and so with no area.
    auto clampTexel = [size](float v) { return int(std::clamp(v, 0.0f, float(size))); };
    return {clampTexel(std::floor(x - rx)), clampTexel(std::floor(y - ry)), clampTexel(std::ceil(x + rx)),
            clampTexel(std::ceil(y + ry))};
}

// Whether `now` is `before` moved across the map by whole texels (the same sun, scale and depth),
// and by how many.
bool shiftedByTexels(const glm::mat4& before, const glm::mat4& now, int size, glm::ivec2& texels) {
    // The first three columns hold the map's rotation and scale. They are compared exactly: the
    // smallest turn of the sun makes the stored depths unusable.
    for (int c = 0; c < 3; ++c)
        if (before[c] != now[c]) return false;
    // A different depth offset would put copied depths on another scale than newly drawn ones.
    if (before[3].z != now[3].z || before[3].w != now[3].w) return false;
    // The clip-space translation in texels: with size 1024 a change of 0.005859375 times 512 is 3
    // texels.
    const glm::vec2 d = (glm::vec2(now[3]) - glm::vec2(before[3])) * (0.5f * float(size));
    const glm::vec2 whole = glm::round(d);
    // Leaves room for float rounding: a move of 2.995 texels counts as 3, one of 2.98 is refused
    // and leads to a whole redraw.
    if (glm::any(glm::greaterThan(glm::abs(d - whole), glm::vec2(0.01f)))) return false;
    texels = glm::ivec2(whole);
    // A move by the map's full width or height leaves no common area to copy.
    return std::abs(texels.x) < size && std::abs(texels.y) < size;
}

// Adds `r` to `rects`, merged with every patch it touches.
void addDirty(std::vector<TexelRect>& rects, TexelRect r) {
    // Drops the empty patches that casterTexels() gives for casters beyond the map.
    if (r.area() <= 0) return;
    for (size_t i = 0; i < rects.size();) {
        if (rects[i].touches(r)) {
            r.add(rects[i]);
            rects.erase(rects.begin() + std::ptrdiff_t(i));
            // The merged patch is larger and may reach patches already passed, so the scan starts
            // over. It ends because each merge removes one entry. With [0, 4) and [8, 12) listed
            // side by side, adding [4, 8) between them leaves the single patch [0, 12).
            i = 0;
        } else {
            ++i;
        }
    }
    rects.push_back(r);
}

// The cache entry for a handle's slot, growing the vector with empty entries when needed. Growth
// moves the entries, so a pointer from here holds only until a later call on the same vector with
// a higher index.
template <class T>
T* cacheSlot(std::vector<T>& v, uint32_t index) {
    if (index >= v.size()) v.resize(index + 1);
    return &v[index];
}

}  // namespace

struct GlRenderer::Impl {
    RenderResources& res;
    // True once the context is new enough and the programs have linked; render() draws nothing
    // without it.
    bool ready = false;
    bool es = false;
    std::string version;
    // By ShaderKind, then variant; a variant that does not apply stays unlinked (id 0).
    Program meshPrograms[4][kMeshVariants];
    Program sprite, ui, shadowProgram;
    ShadowMap shadow;
    // The shadow camera's plan, kept apart from `plan`, which render() reads for its statistics.
    ViewPlan casterPlan;
    std::vector<GlMesh> meshes;
    std::vector<GlTexture> textures;
    std::vector<GlTarget> targets;
    std::vector<GlyphPageTex> glyphPages;
    StreamBuffer instanceVbo, spriteVbo, uiVbo, uiIbo;
    GLuint spriteVao = 0, quadIbo = 0;
    uint32_t quadIboQuads = 0;
    GLuint uiVao = 0;
    // The value of res.removals() at the last sweep; while it is unchanged sweepRemoved() has
    // nothing to look for.
    uint64_t seenRemovals = 0;
    // Set at the first GL error logged, after which render() stops asking, so a lasting fault does
    // not fill the log.
    bool reportedError = false;
    FramePlanner planner;
    ViewPlan plan;
    UiGeometry uiGeometry;
    // An image's rows in GL's order while it is uploaded, kept so that the next upload can reuse
    // the memory.
    std::vector<uint8_t> scratch;
    // The GL texture of each UI batch, looked up before drawing starts.
    std::vector<GLuint> uiTextures;
    uint64_t framesSinceErrorCheck = 0;
    // The target being drawn: textures that sample it read white instead (no feedback loop).
    TextureHandle currentTargetColor;

    // Makes no GL calls; init() does that, once the GlRenderer constructor has built this object.
    explicit Impl(RenderResources& r) : res(r) {}

    // Deletes the GL objects, so the context must still be current here. Names still 0, as after
    // an init() that stopped early, are skipped or ignored by GL.
    ~Impl() {
        for (GlMesh& m : meshes) freeMesh(m);
        for (GlTexture& t : textures)
            if (t.tex) glDeleteTextures(1, &t.tex);
        for (GlTarget& t : targets) freeTarget(t);
        for (GlyphPageTex& p : glyphPages)
            if (p.tex) glDeleteTextures(1, &p.tex);
        for (auto& kind : meshPrograms)
            for (Program& p : kind)
                if (p.id) glDeleteProgram(p.id);
        for (Program* p : {&sprite, &ui, &shadowProgram})
            if (p->id) glDeleteProgram(p->id);
        GLuint buffers[] = {instanceVbo.id, spriteVbo.id, quadIbo, uiVbo.id, uiIbo.id};
        glDeleteBuffers(5, buffers);
        GLuint vaos[] = {spriteVao, uiVao};
        glDeleteVertexArrays(2, vaos);
        glDeleteFramebuffers(2, shadow.fbo);
        glDeleteTextures(2, shadow.depth);
    }

    // Resets the entry as well as deleting its objects, so the next mesh() call for the slot sees
    // vao 0 and uploads again.
    static void freeMesh(GlMesh& m) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
        m = {};
    }
    // The reset also clears `drawn` and the sizes; target() relies on this when it rebuilds an
    // entry in place.
    static void freeTarget(GlTarget& t) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.color) glDeleteTextures(1, &t.color);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        t = {};
    }

    // Checks the context, links the programs, then creates the buffers and vertex arrays that
    // later frames fill. A shader failure leaves ready false but does not stop the rest.
    void init() {
        keepFrameMemory();
        es = !epoxy_is_desktop_gl();
        // Epoxy gives ten times the major version plus the minor one, so 3.3 is 33.
        int v = epoxy_gl_version();
        const char* vs = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        version = vs ? vs : "";
        // Returning here leaves ready false, with no GL object created.
        if ((es && v < 30) || (!es && v < 33)) {
            Log::error("render: OpenGL 3.3 or OpenGL ES 3.0 is needed; the context has " + version);
            return;
        }
        // GLSL ES has no default float precision in fragment shaders and none at all for
        // sampler2DShadow, so these must be declared; desktop GLSL needs no such lines.
        std::string header =
            es ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"
               : "#version 330 core\n";
        // Defines and log name by shader kind. The row order has to follow the values of
        // ShaderKind, since drawView() indexes the programs with them. Mirror builds on the unlit
        // path.
        static constexpr const char* kKinds[4][2] = {{"", "lit"},
                                                     {"#define UNLIT 1\n", "unlit"},
                                                     {"#define PROJECTED 1\n", "projected"},
                                                     {"#define UNLIT 1\n#define MIRROR 1\n", "mirror"}};
        ready = true;
        for (int kind = 0; kind < 4; ++kind)
            for (int v = 0; v < kMeshVariants; ++v) {
                // Skips combinations that drawView() does not ask for. Lit keeps variants 0 to 5,
                // the three other kinds 0, 2 and 4, which makes 6 + 3 * 3 = 15 programs.
                if ((v & kVertexLitVariant) && ShaderKind(kind) != ShaderKind::Lit) continue;
                if ((v & kWorldUvVariant) && (v & kUntexturedVariant)) continue;
                std::string defines = kKinds[kind][0];
                if (v & kVertexLitVariant) defines += "#define VERTEX_LIT 1\n";
                if (v & kUntexturedVariant) defines += "#define UNTEXTURED 1\n";
                if (v & kWorldUvVariant) defines += "#define WORLD_UV 1\n";
                meshPrograms[kind][v] =
                    link(header, defines.c_str(), glsl::kMeshVertex, glsl::kMeshFragment, kKinds[kind][1]);
                // One variant that fails makes the renderer unusable, yet the loop goes on so that
                // the other failures are logged too.
                ready = ready && meshPrograms[kind][v].id;
            }
        sprite = link(header, "", glsl::kSpriteVertex, glsl::kTexturedFragment, "sprite");
        ui = link(header, "", glsl::kUiVertex, glsl::kTexturedFragment, "ui");
        shadowProgram = link(header, "", glsl::kShadowVertex, glsl::kShadowFragment, "shadow");
        ready = ready && sprite.id && ui.id && shadowProgram.id;
        glGenFramebuffers(2, shadow.fbo);
        glGenTextures(2, shadow.depth);
        // Gives both maps storage and a complete framebuffer, so drawView() has a usable depth
        // texture to bind even if shadows stay off. updateShadowMap() sets the real size.
        resizeShadowMap(1);

        glGenBuffers(1, &instanceVbo.id);
        glGenVertexArrays(1, &spriteVao);
        glGenBuffers(1, &spriteVbo.id);
        glGenBuffers(1, &quadIbo);
        // The vertex array records the attribute pointers and the index buffer bound while it is
        // current, so it is bound before any of them.
        glBindVertexArray(spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo.id);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), (void*)offsetof(SpriteVertex, x));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), (void*)offsetof(SpriteVertex, u));
        glEnableVertexAttribArray(2);
        // Normalised: a colour byte of 255 reaches the shader as 1.0.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SpriteVertex), (void*)offsetof(SpriteVertex, r));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);

        glGenVertexArrays(1, &uiVao);
        glGenBuffers(1, &uiVbo.id);
        glGenBuffers(1, &uiIbo.id);
        glBindVertexArray(uiVao);
        // The pointers refer to the buffer's name, so upload() can reallocate its storage later
        // without setting them again.
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo.id);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, x));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, u));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), (void*)offsetof(UiVertex, r));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo.id);
        // Unbound so that a later index buffer binding does not land in the UI's vertex array.
        glBindVertexArray(0);
    }

    // Resources ---------------------------------------------------------------------------------
    void sweepRemoved() {
        // Frees the GL copies of removed resources. The slots are walked only when the removal
        // count has moved, so an ordinary frame costs one comparison.
        if (res.removals() == seenRemovals) return;
        seenRemovals = res.removals();
        // The handle now in the slot has another generation than the cached copy when the resource
        // was removed or its slot reused.
        for (uint32_t i = 0; i < meshes.size(); ++i)
            if (meshes[i].vao && res.meshSlots().handleAt(i).generation != meshes[i].generation) freeMesh(meshes[i]);
        for (uint32_t i = 0; i < textures.size(); ++i)
            if (textures[i].tex && res.textureSlots().handleAt(i).generation != textures[i].generation) {
                glDeleteTextures(1, &textures[i].tex);
                textures[i] = {};
            }
        for (uint32_t i = 0; i < targets.size(); ++i)
            if (targets[i].fbo && res.renderTextureSlots().handleAt(i).generation != targets[i].generation)
                freeTarget(targets[i]);
    }

    // The GL copy of a mesh, uploaded when new or changed; null when the handle names no mesh. An
    // upload leaves no vertex array bound, so callers bind m->vao after this call.
    GlMesh* mesh(MeshHandle h) {
        const Mesh* m = res.mesh(h);
        if (!m) return nullptr;
        GlMesh* g = cacheSlot(meshes, h.index);
        uint32_t rev = res.meshRevision(h);
        if (g->vao && g->generation == h.generation && g->revision == rev) return g;
        // A reused slot starts from fresh objects. A new revision of the same mesh keeps its names
        // and only has its buffers refilled.
        if (g->generation != h.generation) freeMesh(*g);
        if (!g->vao) {
            glGenVertexArrays(1, &g->vao);
            glGenBuffers(1, &g->vbo);
            glGenBuffers(1, &g->ibo);
        }
        g->generation = h.generation;
        g->revision = rev;
        std::vector<float> data;
        // Eight floats a vertex: position, normal, uv. normals and uvs are read at the same index
        // as positions, so they have to be at least as long.
        data.reserve(m->positions.size() * 8);
        for (size_t i = 0; i < m->positions.size(); ++i) {
            const glm::vec3& p = m->positions[i];
            const glm::vec3& n = m->normals[i];
            const glm::vec2& t = m->uvs[i];
            data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
        }
        glBindVertexArray(g->vao);
        glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);
        // Indices are 32 bits wide, matching the GL_UNSIGNED_INT of the draw calls.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m->indices.size() * 4), m->indices.data(), GL_STATIC_DRAW);
        constexpr GLsizei stride = 8 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)0);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)(6 * sizeof(float)));
        // Attributes 3 to 11 carry an InstanceData and advance once per instance instead of once
        // per vertex. They are just enabled here; bindInstances() points them at the right data
        // before each draw.
        for (GLuint a = 3; a <= 11; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        g->indexCount = GLsizei(m->indices.size());
        return g;
    }

    // A render texture's framebuffer, built when missing or when the generation or revision
    // changed; null when the handle names none. A rebuild discards the old picture.
    GlTarget* target(RenderTextureHandle h) {
        const RenderTexture* rt = res.renderTexture(h);
        if (!rt) return nullptr;
        GlTarget* t = cacheSlot(targets, h.index);
        if (t->fbo && t->generation == h.generation && t->revision == rt->revision) return t;
        freeTarget(*t);
        // texture() can get here in the middle of a view, so the framebuffer, viewport and scissor
        // switch are put back at the end.
        GLint previousFbo = 0, previousViewport[4] = {};
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
        glGetIntegerv(GL_VIEWPORT, previousViewport);
        GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        t->generation = h.generation;
        t->revision = rt->revision;
        t->width = rt->width;
        t->height = rt->height;
        glGenTextures(1, &t->color);
        glBindTexture(GL_TEXTURE_2D, t->color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt->width, rt->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &t->depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t->depth);
        // Any depthBits other than 16 gets a 24-bit buffer.
        glRenderbufferStorage(GL_RENDERBUFFER, rt->depthBits == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24,
                              rt->width, rt->height);
        glGenFramebuffers(1, &t->fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t->depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::error("render: a render texture's framebuffer is incomplete");
        // Start black and transparent, so sampling before the first draw shows nothing odd.
        glViewport(0, 0, rt->width, rt->height);
        // A scissor left on would confine the clear to its rectangle.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFbo));
        glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
        if (scissor) glEnable(GL_SCISSOR_TEST);
        return t;
    }

    // The GL texture for a handle (uploading it if new or changed); white for none or removed.
    GLuint texture(TextureHandle h) {
        const Texture* t = res.texture(h);
        // Sampling the texture that is being drawn into is undefined in GL, so it is replaced just
        // like a missing one. The white texture itself has to exist: t is dereferenced right after
        // this.
        if (!t || (h == currentTargetColor && currentTargetColor)) {
            h = res.whiteTexture();
            t = res.texture(h);
        }
        // The colour attachment is used directly. GL draws with the bottom row first, so it needs
        // no flip, unlike the images below.
        if (t->renderTarget) {
            GlTarget* g = target(t->renderTarget);
            return g ? g->color : texture(res.whiteTexture());
        }
        GlTexture* g = cacheSlot(textures, h.index);
        if (g->tex && g->generation == h.generation && g->revision == t->revision) return g->tex;
        if (!g->tex) glGenTextures(1, &g->tex);
        g->generation = h.generation;
        g->revision = t->revision;
        // Uploading binds to whichever unit is active and replaces the texture bound there;
        // callers bind what they need afterwards.
        glBindTexture(GL_TEXTURE_2D, g->tex);
        // Rows bottom first, so that uv (0,0) is the picture's bottom-left.
        const Image& img = t->image;
        size_t row = size_t(img.width) * 4;
        scratch.resize(row * size_t(img.height));
        for (int y = 0; y < img.height; ++y)
            std::memcpy(&scratch[size_t(img.height - 1 - y) * row], &img.pixels[size_t(y) * row], row);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, scratch.data());
        const TextureSampling& s = t->sampling;
        GLint mag = s.linear ? GL_LINEAR : GL_NEAREST;
        // Minification needs a mipmap mode to use the smaller levels; without mipmaps it has to be
        // a plain filter, or the texture would be incomplete and sample as black.
        GLint min = s.mipmaps ? (s.linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : mag;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        GLint wrap = s.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        // glTexImage2D replaced only the top level, so the smaller ones are derived anew after
        // each upload.
        if (s.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        return g->tex;
    }

    // The GL texture of an atlas page, brought up to date; white for an index outside the atlas.
    GLuint glyphPage(int index) {
        GlyphAtlas& atlas = res.glyphAtlas();
        if (index < 0 || index >= atlas.pageCount()) return texture(res.whiteTexture());
        if (size_t(index) >= glyphPages.size()) glyphPages.resize(size_t(index) + 1);
        GlyphPageTex& g = glyphPages[size_t(index)];
        GlyphAtlas::Page& page = atlas.page(index);
        constexpr int N = GlyphAtlas::kPageSize;
        // Rows hold one byte per pixel without padding; the default alignment of 4 would skew
        // widths that are not a multiple of 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (!g.tex) {
            glGenTextures(1, &g.tex);
            glBindTexture(GL_TEXTURE_2D, g.tex);
            // The first use sends the whole page, so the dirty rows recorded up to now are covered
            // and can be cleared below.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, N, N, 0, GL_RED, GL_UNSIGNED_BYTE, page.pixels.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // Coverage becomes alpha of white: the same shader as any RGBA texture.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
            g.revision = page.revision;
            page.clearDirty();
        } else if (g.revision != page.revision) {
            // Later changes send only the dirty rows at full width: dirtyY0 = 40 and dirtyY1 = 64
            // upload 24 rows, starting 40 * N bytes into the page.
            glBindTexture(GL_TEXTURE_2D, g.tex);
            if (page.dirtyY1 > page.dirtyY0)
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, page.dirtyY0, N, page.dirtyY1 - page.dirtyY0, GL_RED,
                                GL_UNSIGNED_BYTE, &page.pixels[size_t(page.dirtyY0) * N]);
            g.revision = page.revision;
            page.clearDirty();
        }
        return g.tex;
    }

    // Makes the shared index buffer long enough for `quads` quads. The pattern is the same for
    // every quad, so it is rewritten only when it has to grow.
    void ensureQuadIndices(uint32_t quads) {
        if (quads <= quadIboQuads) return;
        // At least 256 quads and at least double the last size: 10 quads give 256, then 300 give
        // 512.
        uint32_t n = std::max(quads, std::max(quadIboQuads * 2, 256u));
        std::vector<uint32_t> idx;
        idx.reserve(size_t(n) * 6);
        for (uint32_t q = 0; q < n; ++q) {
            uint32_t b = q * 4;
            // Two triangles from four corners: quad 1 starts at vertex 4 and gives 4, 5, 6 and 4,
            // 6, 7.
            idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        // The index buffer binding belongs to the current vertex array; with the sprites' own
        // bound, no other one is changed.
        glBindVertexArray(spriteVao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        quadIboQuads = n;
    }

    // Shadows ----------------------------------------------------------------------------------
    void resizeShadowMap(int size) {
        shadow.size = size;
        // New storage has no usable depth, so the next update must draw the whole map.
        shadow.drawn = false;
        GLint previousFbo = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
        for (int i = 0; i < 2; ++i) {
            glBindTexture(GL_TEXTURE_2D, shadow.depth[i]);
            // 16 bits are plenty over the map's depth range and halve what each lookup reads.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                         nullptr);
            // Linear filtering of a compare is a 2x2 percentage-closer filter of its own.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // Makes a lookup compare instead of returning depth: with GL_LEQUAL it gives 1 where
            // the reference is no farther than the stored depth, which means lit.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            glBindFramebuffer(GL_FRAMEBUFFER, shadow.fbo[i]);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow.depth[i], 0);
            // There is no colour attachment, and a framebuffer whose draw or read buffer names a
            // missing one can count as incomplete.
            const GLenum none = GL_NONE;
            glDrawBuffers(1, &none);
            glReadBuffer(GL_NONE);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                Log::error("render: the shadow map's framebuffer is incomplete");
        }
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFbo));
    }

    // The patches of the map to draw again, from the casters last drawn to this frame's (both
    // placed by the square of this frame); false if they cannot be known.
    bool findDirty(const glm::mat4& viewProj, int size) {
        // Marks a caster's patch. Old casters are placed with this frame's matrix as well, because
        // the copy in updateShadowMap() moves their old depth to just that place.
        auto add = [&](const CasterRecord& c) {
            const Mesh* m = res.mesh(c.mesh);
            // A mesh gone or changed since: where it was is unknown.
            if (!m || res.meshRevision(c.mesh) != c.revision) return false;
            addDirty(shadow.dirty, casterTexels(viewProj, c.model, m->bounds, size));
            return true;
        };
        const std::vector<CasterRecord>& was = shadow.casters;
        const std::vector<CasterRecord>& is = shadow.scratch;
        // Walks both lists together, which needs them sorted by draw index. Was 2, 5, 7 and is 2,
        // 7, 9: 2 and 7 are compared, 5 has gone and 9 is new. An object inserted early in the
        // frame shifts the later indices, which costs extra patches but no wrong texels.
        size_t i = 0, k = 0;
        while (i < was.size() || k < is.size()) {
            if (k == is.size() || (i < was.size() && was[i].draw < is[k].draw)) {
                if (!add(was[i++])) return false;
            } else if (i == was.size() || is[k].draw < was[i].draw) {
                if (!add(is[k++])) return false;
            } else {
                const CasterRecord &a = was[i++], &b = is[k++];
                // The same mesh, contents and placement leave the same depth, so nothing is
                // marked. The exact matrix comparison counts even a tiny move as a change.
                if (a.mesh == b.mesh && a.revision == b.revision && a.model == b.model) continue;
                // Marks the old place to erase the caster there and the new one to draw it.
                if (!add(a) || !add(b)) return false;
            }
        }
        return true;
    }

    // Points the instance attributes of the bound vertex array at the instance to start from. GL
    // 3.3 and ES 3.0 have no base-instance draw, so the start goes into the pointers instead.
    void bindInstances(size_t firstInstance) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo.id);
        constexpr GLsizei stride = sizeof(InstanceData);
        // An InstanceData is 132 bytes, so instance 10 starts at byte 1320.
        const size_t base = firstInstance * sizeof(InstanceData);
        // A mat4 attribute takes four locations, one per column of 16 bytes; the normal columns
        // follow from byte 64 at 12 bytes each, the colour at 100 and the uv at 116.
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride, (void*)(base + c * 16));
        for (GLuint c = 0; c < 3; ++c)
            glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride, (void*)(base + 64 + c * 12));
        glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, (void*)(base + offsetof(InstanceData, color)));
        glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, (void*)(base + offsetof(InstanceData, uvScaleOffset)));
    }

    // The sun's depth map around what the first back-buffer camera that shows looks at; drawn
    // again only where the square it covers or a caster changed since it was last drawn, whole
    // when the sun or the map's size did.
    void updateShadowMap(const Frame& frame) {
        // Cleared first, so every early return below without a usable map leaves shadows off.
        shadow.active = false;
        const ShadowSettings& ss = frame.shadows;
        // The depth and its record stay untouched while shadows are off, so they can be reused
        // when shadows come back.
        if (!ss.enabled || frame.light.intensity <= 0) return;
        const CameraView* main = nullptr;
        for (size_t i = 0; i < frame.cameras.size() && !main; ++i)
            if (!frame.cameras[i].target && !hiddenByLaterView(frame, i)) main = &frame.cameras[i];
        // If no back-buffer camera shows, the first camera stands in, whatever its target; without
        // cameras there is no map.
        if (!main && !frame.cameras.empty()) main = &frame.cameras.front();
        if (!main) return;
        // The upper limit also keeps the area sums below within an int: 8 patches of 4096 * 4096
        // texels, doubled, are 268435456.
        const int size = std::clamp(ss.mapSize, 16, 4096);
        if (size != shadow.size) resizeShadowMap(size);
        // The inverse view matrix holds the eye in its last column and the camera's backward axis
        // in its third, hence the minus for forward.
        const glm::mat4 cameraToWorld = glm::inverse(main->view);
        const glm::vec3 eye(cameraToWorld[3]);
        const glm::vec3 forward = -glm::normalize(glm::vec3(cameraToWorld[2]));
        const ShadowView sv = shadowView(frame.light, ss, shadowFocus(ss, eye, forward));
        CameraView casterView;
        casterView.view = sv.view;
        casterView.projection = sv.projection;
        // Layers hidden from the main camera cast no shadow in any view, since the views share one
        // map.
        casterView.cullingMask = main->cullingMask;
        planner.planCasters(frame, casterView, res, casterPlan);
        const glm::mat4 viewProj = sv.projection * sv.view;
        // Clip space runs from -1 to 1 and texture coordinates and depth from 0 to 1, so each axis
        // is halved and moved by 0.5: -1 becomes 0 and 1 stays 1.
        const glm::mat4 bias =
            glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
        // Set before the early return further down, because a map that needs no redraw is sampled
        // all the same.
        shadow.sampleMatrix = bias * viewProj;
        shadow.texel = 1.0f / float(size);
        shadow.active = true;
        shadow.scratch.clear();
        for (const DrawBatch& b : casterPlan.batches) {
            const uint32_t rev = res.meshRevision(b.mesh);
            for (uint32_t k = b.firstInstance; k < b.firstInstance + b.instanceCount; ++k)
                shadow.scratch.push_back({casterPlan.draws[k], b.mesh, rev, casterPlan.instances[k].model});
        }
        // The plan is ordered by mesh, while findDirty() needs both lists in draw order.
        std::sort(shadow.scratch.begin(), shadow.scratch.end(),
                  [](const CasterRecord& a, const CasterRecord& b) { return a.draw < b.draw; });
        shadow.dirty.clear();
        glm::ivec2 shift(0);
        // With equal matrices shiftedByTexels() is not called and shift stays zero. Another sun,
        // scale or depth, or a move that is not whole texels, asks for a whole redraw.
        bool whole =
            !shadow.drawn || (viewProj != shadow.viewProj && !shiftedByTexels(shadow.viewProj, viewProj, size, shift));
        if (!whole) {
            // The casters' patches, then the strips the shifted square newly covers (apart: two
            // strips merged would be the whole map).
            const bool patches = findDirty(viewProj, size);
            // A positive shift moves the content right and uncovers the left edge: with size 1024,
            // shift.x = 3 adds columns 0 to 2 and shift.x = -3 adds columns 1021 to 1023. Rows
            // work the same way.
            if (shift.x > 0) shadow.dirty.push_back({0, 0, shift.x, size});
            if (shift.x < 0) shadow.dirty.push_back({size + shift.x, 0, size, size});
            if (shift.y > 0) shadow.dirty.push_back({0, 0, size, shift.y});
            if (shift.y < 0) shadow.dirty.push_back({0, size + shift.y, size, size});
            // Each patch draws every caster again: many scattered ones become one.
            if (shadow.dirty.size() > kMaxShadowPatches) {
                TexelRect all = shadow.dirty.front();
                for (const TexelRect& r : shadow.dirty) all.add(r);
                shadow.dirty.assign(1, all);
            }
            int area = 0;
            for (const TexelRect& r : shadow.dirty) area += r.area();
            // Past half the map, or with unknown old places, everything is redrawn. Overlapping
            // patches count twice in the sum, which only tips the choice to a whole redraw sooner.
            whole = !patches || area * 2 > size * size;
            // Returning before the record is updated keeps it describing what the map holds, so
            // the next frame compares with the last real draw.
            if (!whole && shadow.dirty.empty()) return;
        }
        // The record is replaced only now, after findDirty() has read the old casters.
        shadow.drawn = true;
        shadow.viewProj = viewProj;
        shadow.casters.swap(shadow.scratch);
        if (whole) {
            shadow.dirty.assign(1, TexelRect{0, 0, size, size});
            ++shadow.redraws;
        } else {
            ++shadow.partialRedraws;
        }
        // The scissor would clip the blit below, and a depth mask left off would make the clears
        // do nothing.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        if (!whole && shift != glm::ivec2(0)) {
            // What both squares cover, copied to where it now lies in the other map.
            const int sx0 = std::max(0, -shift.x), sy0 = std::max(0, -shift.y);
            // With size 1024 and shift.x = 3 the source columns 0 to 1021 go to 3 to 1024; with
            // -3, columns 3 to 1024 go to 0 to 1021. Depth can be blitted only with GL_NEAREST and
            // between equal formats.
            const int sx1 = size - std::max(0, shift.x), sy1 = size - std::max(0, shift.y);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, shadow.fbo[shadow.current]);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadow.fbo[1 - shadow.current]);
            glBlitFramebuffer(sx0, sy0, sx1, sy1, sx0 + shift.x, sy0 + shift.y, sx1 + shift.x, sy1 + shift.y,
                              GL_DEPTH_BUFFER_BIT, GL_NEAREST);
            // From here on the other map is the valid one, for the patches below and for the views
            // that sample it. A whole redraw has nothing to copy and stays in the current one.
            shadow.current = 1 - shadow.current;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, shadow.fbo[shadow.current]);
        glViewport(0, 0, size, size);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Both faces: thin parts and open shapes cast too; the slope offset keeps lit faces clean.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        glUseProgram(shadowProgram.id);
        glUniformMatrix4fv(shadowProgram.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        const std::vector<PatchDraw>& draws = patchDraws(viewProj, size, whole);
        // Empty when no caster reaches the patches; the loop still clears them, which is how a
        // departed caster's shadow disappears.
        if (!shadow.patchInstances.empty())
            instanceVbo.upload(GL_ARRAY_BUFFER, shadow.patchInstances.data(),
                               shadow.patchInstances.size() * sizeof(InstanceData));
        // Each patch cleared and drawn again by the casters that reach it; the scissor keeps the rest.
        glEnable(GL_SCISSOR_TEST);
        // One index runs through the draws once, since patchDraws() lists them patch by patch in
        // the order of `dirty`.
        size_t next = 0;
        for (size_t p = 0; p < shadow.dirty.size(); ++p) {
            const TexelRect& r = shadow.dirty[p];
            glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
            glClear(GL_DEPTH_BUFFER_BIT);
            for (; next < draws.size() && draws[next].patch == p; ++next) {
                const PatchDraw& d = draws[next];
                GlMesh* m = mesh(d.mesh);
                // Skipping a mesh still advances `next`, so the following draws stay matched to
                // their patches.
                if (!m) continue;
                glBindVertexArray(m->vao);
                bindInstances(d.firstInstance);
                glDrawElementsInstanced(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr,
                                        GLsizei(d.instanceCount));
            }
        }
        // Puts back the scissor, offset, culling and framebuffer that were changed here; depth
        // testing stays on.
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_CULL_FACE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // For each dirty patch in turn, its casters' instances (copied into shadow.patchInstances) by
    // mesh: a caster whose bounds miss a patch cannot write there, and a patch the size of a person
    // then costs the vertices near it instead of the whole scene's again.
    const std::vector<PatchDraw>& patchDraws(const glm::mat4& viewProj, int size, bool whole) {
        // Both lists keep their memory between frames. The reference returned stays valid until
        // the next call refills it.
        shadow.patchInstances.clear();
        shadow.patchDraws.clear();
        const std::vector<InstanceData>& all = casterPlan.instances;
        if (!whole) {
            // Starts with the full map as reach, so an instance whose mesh cannot be looked up is
            // kept for every patch instead of being dropped.
            shadow.reach.assign(all.size(), TexelRect{0, 0, size, size});
            for (const DrawBatch& b : casterPlan.batches)
                if (const Mesh* m = res.mesh(b.mesh))
                    for (uint32_t k = b.firstInstance; k < b.firstInstance + b.instanceCount; ++k)
                        shadow.reach[k] = casterTexels(viewProj, all[k].model, m->bounds, size);
        }
        for (size_t p = 0; p < shadow.dirty.size(); ++p) {
            // An instance that reaches two patches is copied for both. If two of a batch's casters
            // reach patch 0 and one reaches patch 1, the draws are first 0, count 2 and first 2,
            // count 1.
            for (const DrawBatch& b : casterPlan.batches) {
                const auto first = uint32_t(shadow.patchInstances.size());
                for (uint32_t k = b.firstInstance; k < b.firstInstance + b.instanceCount; ++k)
                    if (whole || shadow.reach[k].touches(shadow.dirty[p])) shadow.patchInstances.push_back(all[k]);
                const auto count = uint32_t(shadow.patchInstances.size()) - first;
                if (count > 0) shadow.patchDraws.push_back({p, b.mesh, first, count});
            }
        }
        return shadow.patchDraws;
    }

    // Drawing -----------------------------------------------------------------------------------
    // The view, light, shadow and fog uniforms of `p`, which must be in use.
    void setLight(const Program& p, const Frame& frame, const CameraView& view, const glm::mat4& viewProj) {
        const DirectionalLight& light = frame.light;
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        // The shadow and fog uniforms are set as a group; a program without the shadow matrix gets
        // neither.
        if (p.shadowMatrix >= 0) {
            glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadow.sampleMatrix));
            // The switch goes into the third component of u_shadowBias, so no separate shader
            // variant is needed for views without shadows. A view with no pixel lights also goes
            // without.
            const bool on = shadow.active && view.pixelLightCount > 0;
            glUniform3f(p.shadowBias, frame.shadows.normalBias, shadow.texel, on ? 1.0f : 0.0f);
            const FogSettings& fog = frame.fog;
            // A view cleared to a colour fades into that colour, so distant geometry merges with
            // its background; other views use the frame's fog colour.
            const glm::vec3 fogColour = view.clear == ClearMode::Color ? glm::vec3(view.clearColor) : fog.color;
            glUniform4f(p.fogColor, fogColour.r, fogColour.g, fogColour.b, std::clamp(fog.maxAmount, 0.0f, 1.0f));
            // Sends the start and the inverse of the range: fog from 20 to 120 gives 0.01. The
            // lower bound avoids dividing by zero when start and end coincide.
            glUniform2f(p.fog, fog.start, 1.0f / std::max(fog.end - fog.start, 1e-3f));
        }
        glm::vec3 toLight = -light.direction;
        float len = glm::length(toLight);
        // A zero direction cannot be normalised and counts as light from straight above.
        toLight = len > 0 ? toLight / len : glm::vec3(0, 1, 0);
        // Exposure scales the light before it reaches the shader; a negative value counts as zero,
        // which means black.
        const float exposure = std::max(frame.exposure, 0.0f);
        const glm::vec3 colour = light.color * light.intensity * exposure;
        const glm::vec3 sky = light.ambient * exposure, ground = light.ambientGround * exposure;
        glUniform3fv(p.lightDir, 1, glm::value_ptr(toLight));
        glUniform3fv(p.lightColor, 1, glm::value_ptr(colour));
        glUniform3fv(p.ambientSky, 1, glm::value_ptr(sky));
        glUniform3fv(p.ambientGround, 1, glm::value_ptr(ground));
    }

    // Draws one camera into the bound framebuffer: viewport and clear, then the planned mesh
    // batches, then the sprites. The plan stays in `plan` for render() to count.
    void drawView(const Frame& frame, const CameraView& view, int targetW, int targetH) {
        int vx = int(std::lround(view.viewport.x * float(targetW)));
        int vy = int(std::lround(view.viewport.y * float(targetH)));
        int vw = int(std::lround(view.viewport.w * float(targetW)));
        int vh = int(std::lround(view.viewport.h * float(targetH)));
        vx = std::clamp(vx, 0, targetW);
        vy = std::clamp(vy, 0, targetH);
        // Position and size are rounded separately, so the size is cut to what is left. Two halves
        // of a 1001 pixel wide target start at 0 and 501, both with width 501, and the second is
        // cut to 500.
        vw = std::clamp(vw, 0, targetW - vx);
        vh = std::clamp(vh, 0, targetH - vy);
        if (vw <= 0 || vh <= 0) return;
        glViewport(vx, vy, vw, vh);
        // glClear ignores the viewport, so the scissor is what keeps the clear out of other
        // cameras' areas.
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, vy, vw, vh);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        if (view.clear == ClearMode::Color) {
            glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, view.clearColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (view.clear == ClearMode::DepthOnly) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        // drawRect is a fraction of the viewport. It narrows the scissor after the clear and
        // leaves the viewport alone, so the projection does not change. Rounding outwards keeps
        // partly covered pixels: x = 0.25 and w = 0.5 of 101 pixels give 25 to 76.
        const ViewportRect& dr = view.drawRect;
        if (dr.x > 0 || dr.y > 0 || dr.w < 1 || dr.h < 1) {
            int x0 = vx + int(std::floor(dr.x * float(vw))), y0 = vy + int(std::floor(dr.y * float(vh)));
            int x1 = vx + int(std::ceil((dr.x + dr.w) * float(vw))),
                y1 = vy + int(std::ceil((dr.y + dr.h) * float(vh)));
            glScissor(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }

        planner.plan(frame, view, res, plan);
        glm::mat4 viewProj = view.projection * view.view;
        // A left-handed world and inverted culling each turn the winding round, so together they
        // cancel out.
        bool clockwise = frame.leftHandedWorld != view.invertCulling;
        glFrontFace(clockwise ? GL_CW : GL_CCW);
        glCullFace(GL_BACK);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);

        // The instances of all batches go up at once; bindInstances() then selects each batch's
        // range.
        if (!plan.batches.empty())
            instanceVbo.upload(GL_ARRAY_BUFFER, plan.instances.data(), plan.instances.size() * sizeof(InstanceData));
        const Program* current = nullptr;
        // Uniform values stay in their program, so each variant gets the view's values once. The
        // array starts empty in each call because the next view has another matrix.
        bool lightSet[4][kMeshVariants] = {};
        glActiveTexture(GL_TEXTURE0 + kShadowUnit);
        // Bound even with shadows off, since the shader's switch and not the binding turns them
        // off. Unit 0 is active again afterwards, as the texture calls below expect.
        glBindTexture(GL_TEXTURE_2D, shadow.depth[shadow.current]);
        glActiveTexture(GL_TEXTURE0);
        // -1 matches neither state, so the first batch sets blending and culling whatever was left
        // on before.
        int blendState = -1, cullState = -1;
        GLuint boundTex = 0;
        const TextureHandle white = res.whiteTexture();
        for (const DrawBatch& b : plan.batches) {
            GlMesh* m = mesh(b.mesh);
            if (!m) continue;
            // A vertex-lit batch without a texture is variant 1 + 2 = 3. World mapping counts only
            // with a texture, because variants 6 and 7 are not linked; vertexLit in turn may be
            // set only on Lit batches.
            const bool untextured = b.texture == white;
            const int kind = int(b.shader), variant = (b.vertexLit ? kVertexLitVariant : 0) |
                                                      (untextured ? kUntexturedVariant : 0) |
                                                      (b.worldMapped && !untextured ? kWorldUvVariant : 0);
            const Program* p = &meshPrograms[kind][variant];
            if (p != current) {
                glUseProgram(p->id);
                if (!lightSet[kind][variant]) {
                    setLight(*p, frame, view, viewProj);
                    lightSet[kind][variant] = true;
                }
                current = p;
            }
            if (int(b.transparent) != blendState) {
                blendState = b.transparent;
                if (b.transparent) {
                    glEnable(GL_BLEND);
                    // Alpha blends with its own factors so that the target collects coverage:
                    // alpha 0.5 over 0 gives 0.5, where the colour factors would give 0.25.
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                    // Transparent batches are tested against depth but do not write it, so they
                    // cannot hide what is drawn after them.
                    glDepthMask(GL_FALSE);
                } else {
                    glDisable(GL_BLEND);
                    glDepthMask(GL_TRUE);
                }
            }
            if (int(b.doubleSided) != cullState) {
                cullState = b.doubleSided;
                if (b.doubleSided)
                    glDisable(GL_CULL_FACE);
                else
                    glEnable(GL_CULL_FACE);
            }
            if (b.shader == ShaderKind::Projected || b.shader == ShaderKind::Mirror) {
                // These kinds take a second texture, a matrix and a strength from the material.
                // Without a material they fall back to white, the identity and 1.
                const Material* mat = viewMaterial(frame, view, b.material, res);
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D,
                              texture(mat ? mat->texture(mat->projectedTextureProperty) : TextureHandle{}));
                glActiveTexture(GL_TEXTURE0);
                glm::mat4 pm = mat ? mat->matrix(mat->projectionMatrixProperty) : glm::mat4(1.0f);
                glUniformMatrix4fv(p->projMatrix, 1, GL_FALSE, glm::value_ptr(pm));
                glUniform1f(p->projStrength, mat ? mat->getFloat("_ProjStrength", 1.0f) : 1.0f);
                // 0 forgets the remembered binding, so the next textured batch binds its main
                // texture again.
                boundTex = 0;
            }
            if (!untextured) {
                // The lookup comes before the comparison because it may upload, which changes the
                // binding on this unit.
                GLuint tex = texture(b.texture);
                if (tex != boundTex) {
                    glBindTexture(GL_TEXTURE_2D, tex);
                    boundTex = tex;
                }
            }
            glBindVertexArray(m->vao);
            bindInstances(b.firstInstance);
            glDrawElementsInstanced(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b.instanceCount));
        }
        glBindVertexArray(0);

        if (!plan.spriteBatches.empty()) {
            // Has to come before the vertex array is bound below, since growing the index buffer
            // unbinds it.
            ensureQuadIndices(uint32_t(plan.spriteVertices.size() / 4));
            glUseProgram(sprite.id);
            glUniformMatrix4fv(sprite.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
            glBindVertexArray(spriteVao);
            spriteVbo.upload(GL_ARRAY_BUFFER, plan.spriteVertices.data(),
                             plan.spriteVertices.size() * sizeof(SpriteVertex));
            // The mesh loop leaves whichever state its last batch needed, or none if there were no
            // batches, so the sprites set all of theirs.
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            // The batches are drawn in the plan's order, which blending depends on.
            for (const SpriteBatch& sb : plan.spriteBatches) {
                if (sb.alwaysOnTop)
                    glDisable(GL_DEPTH_TEST);
                else
                    glEnable(GL_DEPTH_TEST);
                glBindTexture(GL_TEXTURE_2D, texture(sb.texture));
                // Six indices of four bytes for each quad: firstQuad = 10 starts at byte 240.
                glDrawElements(GL_TRIANGLES, GLsizei(sb.quadCount * 6), GL_UNSIGNED_INT,
                               (void*)(size_t(sb.firstQuad) * 6 * sizeof(uint32_t)));
            }
            glBindVertexArray(0);
        }
        // Returns to the state that other passes start from; a depth mask left off would also stop
        // later depth clears.
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
    }

    // Draws the UI geometry built for this frame over the back buffer, batch after batch, without
    // depth and with alpha blending.
    void drawUi(const Frame& frame) {
        const UiGeometry& g = uiGeometry;
        if (g.batches.empty()) return;
        glViewport(0, 0, frame.width, frame.height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(ui.id);
        // At least 1, so a window of no size does not put a zero in the uniform.
        glUniform2f(ui.screen, float(std::max(frame.width, 1)), float(std::max(frame.height, 1)));
        // Textures first: uploading binds them, which must not happen between draws.
        uiTextures.resize(g.batches.size());
        for (size_t i = 0; i < g.batches.size(); ++i) {
            const UiTextureRef& t = g.batches[i].texture;
            uiTextures[i] = t.kind == UiTextureRef::Kind::GlyphPage ? glyphPage(t.page) : texture(t.texture);
        }
        // Bound before the index upload, because that binds the index buffer into the current
        // vertex array.
        glBindVertexArray(uiVao);
        uiVbo.upload(GL_ARRAY_BUFFER, g.vertices.data(), g.vertices.size() * sizeof(UiVertex));
        uiIbo.upload(GL_ELEMENT_ARRAY_BUFFER, g.indices.data(), g.indices.size() * 4);
        glActiveTexture(GL_TEXTURE0);
        for (size_t i = 0; i < g.batches.size(); ++i) {
            const UiBatch& b = g.batches[i];
            if (b.clip) {
                glEnable(GL_SCISSOR_TEST);
                // Clip rectangles count y from the top and glScissor from the bottom. In a frame
                // 720 high, a clip with y = 100 and h = 50 ends at 150 and gives a scissor from
                // 570, 50 high.
                int x0 = int(std::floor(b.clip->x)), y0 = int(std::floor(b.clip->y));
                int x1 = int(std::ceil(b.clip->x + b.clip->w)), y1 = int(std::ceil(b.clip->y + b.clip->h));
                glScissor(x0, frame.height - y1, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glBindTexture(GL_TEXTURE_2D, uiTextures[i]);
            glDrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT, (void*)(size_t(b.firstIndex) * 4));
        }
        glBindVertexArray(0);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
};

namespace {
// Counted in frames: the first frame is checked, then the 121st, the 241st and so on.
constexpr uint64_t kErrorCheckInterval = 120;
}  // namespace

// Needs a current GL context. Failure shows through isReady() and the log, not as an exception
// from init().
GlRenderer::GlRenderer(RenderResources& resources) : Renderer(resources), impl_(std::make_unique<Impl>(resources)) {
    impl_->init();
}

// Defined here, where Impl is a complete type, as std::unique_ptr needs to delete it.
GlRenderer::~GlRenderer() = default;

bool GlRenderer::isReady() const { return impl_->ready; }
bool GlRenderer::isEs() const { return impl_->es; }
// Counts whole redraws only; partial ones have their own counter, and a frame that keeps its map
// raises neither.
int GlRenderer::shadowMapRedraws() const { return impl_->shadow.redraws; }
int GlRenderer::shadowMapPartialRedraws() const { return impl_->shadow.partialRedraws; }
const std::string& GlRenderer::glVersion() const { return impl_->version; }

void GlRenderer::render(const Frame& frame) {
    stats_ = {};
    Impl& d = *impl_;
    // The statistics are already reset, so a renderer that is not ready reports zeros.
    if (!d.ready) return;
    d.sweepRemoved();
    // Every render texture exists before any camera draws (a material may sample one).
    const auto& rts = resources_.renderTextureSlots();
    // This also grows the target list to its full length, so the pointer `t` below stays valid
    // while drawView() looks up other targets.
    for (uint32_t i = 0; i < rts.slotCount(); ++i)
        if (RenderTextureHandle h = rts.handleAt(i)) d.target(h);
    d.uiGeometry.build(frame, resources_);
    glActiveTexture(GL_TEXTURE0);
    // Done once before the cameras, since the views share the map and it changes the framebuffer
    // and viewport; each view sets its own afterwards.
    d.updateShadowMap(frame);
    for (size_t i = 0; i < frame.cameras.size(); ++i) {
        if (hiddenByLaterView(frame, i)) continue;
        const CameraView& view = frame.cameras[i];
        if (view.target) {
            GlTarget* t = d.target(view.target);
            if (!t) continue;
            // Tells texture() which colour texture to replace while this target is drawn; it is
            // cleared afterwards so that later views can sample the result.
            d.currentTargetColor = resources_.colorTexture(view.target);
            glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
            d.drawView(frame, view, t->width, t->height);
            t->drawn = true;
            d.currentTargetColor = {};
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            d.drawView(frame, view, frame.width, frame.height);
        }
        // Reads the plan that drawView() filled, so it has to run before the next camera
        // overwrites it.
        countView(d.plan, bool(view.target));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The UI comes after all cameras, at the frame's full size.
    d.drawUi(frame);
    countUi(d.uiGeometry);
    ++frames_;
    // Asking for errors can make a threaded driver wait for its worker: only now and then.
    if (!d.reportedError && d.framesSinceErrorCheck++ % kErrorCheckInterval == 0) {
        // GL keeps an error until asked, so the one reported may stem from an earlier frame.
        GLenum e = glGetError();
        if (e != GL_NO_ERROR) {
            d.reportedError = true;
            Log::error("render: GL error 0x" + [e] {
                char buf[16];
                std::snprintf(buf, sizeof buf, "%04x", unsigned(e));
                return std::string(buf);
            }() + " during a frame");
        }
    }
}

// Copies a render texture into `out` with the top row first. Returns false and leaves `out` alone
// when the handle names none or no camera has drawn into it since it was built.
bool GlRenderer::readRenderTexture(RenderTextureHandle h, Image& out) {
    GlTarget* t = impl_->target(h);
    if (!t || !t->drawn) return false;
    out = Image(t->width, t->height, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
    // Matches the tightly packed rows of the image.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, t->width, t->height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    // Binds the back buffer rather than what was bound before, so this belongs between frames, not
    // inside a camera's drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glReadPixels delivers the bottom row first.
    out.flipVertically();
    return true;
}

}  // namespace eng::render
