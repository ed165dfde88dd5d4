// A shader program from one source file: the vertex and fragment stages are the same text compiled with VERTEX
// or FRAGMENT defined, after `#include "Name.glsl"` lines are replaced by files from the same folder.
// Rule: shaders are found by name through a ShaderLibrary, which compiles each once in the current context.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

// The attribute slots that every program binds by name, so every mesh's vertex layout suits every shader.
namespace Attribute {
enum Slot : uint32_t { Position = 0, Normal = 1, ColorSlot = 2, Uv = 3, Model0 = 4, TintSlot = 8 };
}

class Shader {
public:
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    uint32_t Program() const { return program; }
    // The location of a uniform, -1 when the program has none of that name (looked up once).
    int Uniform(const std::string& uniform) const;
    // A number for sorting draws, unique among live shaders.
    uint32_t Id() const { return program; }

private:
    friend class ShaderLibrary;
    Shader() = default;
    uint32_t program = 0;
    uint32_t generation = 0;
    mutable std::map<std::string, int, std::less<>> uniforms;
};

class ShaderLibrary {
public:
    explicit ShaderLibrary(std::filesystem::path folder) : folder(std::move(folder)) {}

    // The shader "Name" from Name.glsl, compiled on first use; null (and an error logged) when it is missing or
    // does not compile.
    std::shared_ptr<Shader> Find(const std::string& name);
    // Compiles a shader from source text, for code that makes its own.
    static std::shared_ptr<Shader> Compile(const std::string& source, std::string& error);

private:
    std::filesystem::path folder;
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders;
};
