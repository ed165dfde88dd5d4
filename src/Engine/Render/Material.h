// A shader with named properties (floats, colours, vectors, textures) and how it blends. Draws that share a
// material (and mesh) are batched together, so share materials rather than copying them; a per-draw "_BaseColor"
// goes in the draw's tint, which does not break batching.
// Rule: property names are the uniform names in the shader ("_BaseColor", "_MainTex").
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "Engine/Core/Math.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"

using MaterialValue = std::variant<float, Color, Vec4, std::shared_ptr<Texture>>;

enum class BlendMode { Opaque, Alpha, Additive };

class Material {
public:
    explicit Material(std::shared_ptr<Shader> shader = nullptr);

    std::shared_ptr<Shader> shader;
    // The same shader with its opening compiled out (see Renderer::SetOpening), or none: a draw whose sub-mesh
    // the opening cannot reach uses it, so that the rasterizer tests its depth before it shades it. It must draw
    // what the shader draws wherever that discards nothing.
    std::shared_ptr<Shader> solidShader;
    // For an opaque surface that others cover from every eye, up to this height above its sub-mesh's top (a floor under
    // rock), or 0: its draws are left out unless a line of sight through the opening can reach them, which only
    // shows them where the opening takes their cover away.
    float coverHeight = 0;
    BlendMode blend = BlendMode::Opaque;
    bool castShadows = true;
    bool doubleSided = false;
    // Drawn in ascending order of queue, then batched; transparent materials draw after every opaque one.
    int queue = 0;

    void SetFloat(const std::string& name, float value) { properties[name] = value; }
    void SetColor(const std::string& name, Color value) { properties[name] = value; }
    void SetTexture(const std::string& name, std::shared_ptr<Texture> value) { properties[name] = std::move(value); }

    std::optional<Color> GetColor(const std::string& name) const;
    std::shared_ptr<Texture> GetTexture(const std::string& name) const;
    // The colour draws use when they do not override it: "_BaseColor", else white.
    Color BaseColor() const { return GetColor("_BaseColor").value_or(Color{1, 1, 1, 1}); }

    const std::map<std::string, MaterialValue, std::less<>>& Properties() const { return properties; }
    // A number unique to this material, for sorting and batching.
    uint32_t Id() const { return id; }
    bool Transparent() const { return blend != BlendMode::Opaque; }

private:
    std::map<std::string, MaterialValue, std::less<>> properties;
    uint32_t id = 0;
};
