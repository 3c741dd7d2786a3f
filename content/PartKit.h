#pragma once
#include "content/Palette.h"
#include "engine/data/BehaviourRegistry.h"
#include "engine/render/Handles.h"
#include "engine/render/Mesh.h"

#include <glm/glm.hpp>

#include <string>

namespace eng {
class Engine;
class Object;
class RenderSystem;
}  // namespace eng

// Scenery and characters built from primitives: one table of shapes, one material per colour.
// A part in data is {"name", "shape", "at", "size", "euler", "color", "texture", "solid", "material",
// "behaviours"}: a primitive (box, sphere, capsule, cylinder, plane, quad, and the rounded
// roundedbox and roundedcylinder) placed in its parent's frame, scaled to `size`, turned by Euler
// degrees; "texture" names a procedural surface (wood, tiles, wallpaper, grass, road, fabric) laid
// on in world metres and tinted by the colour; "solid" gives it a box collider; "material":
// "mirror" a mirror material of its own (for MirrorReflection); "behaviours" attaches
// registered behaviours. A part {"name", "figure", "at", "euler"} is a person instead (a
// FigureLook, see content/characters/Figure.h), standing on "at"; a part {"name", "model", "at",
// "size", "euler"} draws a glTF 2.0 file under assets/ (an artist's prop), each file loaded once.
// Without a render system the parts are there but draw nothing.
class PartKit {
public:
    // Colours by the palette of menus/style.json unless another is given.
    explicit PartKit(eng::Engine& engine);
    PartKit(eng::Engine& engine, Palette palette);

    // One part under `parent`; a bad field throws a DataError at its path.
    eng::Object* part(eng::Object& parent, const eng::DataNode& node, glm::vec3 offset = {}) const;
    // Every part of the array `list`, moved by `offset`; a bad part is one error line and is left out.
    void parts(eng::Object& parent, const eng::DataNode& list, glm::vec3 offset = {}) const;
    // A part made in code.
    eng::Object* primitive(eng::Object* parent, const std::string& name, eng::render::PrimitiveType shape,
                           const glm::vec4& colour, glm::vec3 at, glm::vec3 size, glm::vec3 euler = {},
                           const std::string& texture = {}) const;
    // Draws `o` as `shape` in `colour`, with the named procedural texture if one is given.
    void paint(eng::Object& o, eng::render::PrimitiveType shape, const glm::vec4& colour,
               const std::string& texture = {}) const;

    const Palette& palette() const { return palette_; }

private:
    eng::Engine& engine_;
    Palette palette_;
};

// The shared material of a colour: one per colour for as long as the render resources keep it.
eng::render::MaterialHandle materialFor(eng::RenderSystem& renderer, const glm::vec4& colour);
// The shared material of a colour over a procedural texture (none: the plain colour's).
eng::render::MaterialHandle materialFor(eng::RenderSystem& renderer, const glm::vec4& colour,
                                        const std::string& texture);
