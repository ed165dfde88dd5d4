/*
 * Turns shader source files into linked GL programs and keeps them by name. A lookup reads the
 * file, pastes in its includes, compiles the text once per stage and links the two; errors travel
 * up as text and are logged by the lookup. Programs carry the GPU generation they were made in,
 * which decides whether one is reused and whether its destructor deletes it.
 */
#include "Engine/Render/Shader.h"

#include <GLES3/gl3.h>

#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

#include "Engine/Core/Log.h"
#include "Engine/Render/GpuResource.h"

namespace {

// Only plain file names are accepted, so a shader name cannot reach outside its folder.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

// An empty file gives an empty string; nullopt means that the file did not open.
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces include lines with the named files, recursively, each file once.
bool ExpandIncludes(const std::filesystem::path& folder, std::string& source, std::string& error, int depth = 0) {
    static const std::regex includeLine(R"re(^[ \t]*#include[ \t]+"([^"]+)"[ \t]*$)re");
    std::string out;
    std::istringstream lines(source);
    std::string line;
    std::smatch match;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, match, includeLine)) {
            std::string file = match[1];
            std::optional<std::string> included;
            // The depth limit stops files that include each other: the source is depth 0, so a
            // chain of eight nested files expands and a ninth fails.
            if (depth < 8 && IsPlainName(file)) included = ReadFile(folder / file);
            if (!included || !ExpandIncludes(folder, *included, error, depth + 1)) {
                // The innermost failure has already filled the error, so outer levels leave it
                // alone and the log names the file that was really at fault.
                if (error.empty()) error = "cannot include \"" + file + "\"";
                return false;
            }
            out += *included + "\n";
        } else {
            out += line + "\n";
        }
    }
    source = std::move(out);
    return true;
}

GLuint CompileStage(GLenum stage, const std::string& source, std::string& error) {
    const char* define = stage == GL_VERTEX_SHADER ? "#define VERTEX 1\n" : "#define FRAGMENT 1\n";
    // The version line must come first in GLSL. The closing line directive restarts the count, so
    // line numbers in compile errors refer to the expanded source without this prelude.
    std::string text = std::string("#version 300 es\n") + define + "precision highp float;\nprecision highp int;\n" +
                       "precision mediump sampler2DShadow;\n#line 1\n" + source;
    GLuint shader = glCreateShader(stage);
    const char* pointer = text.c_str();
    glShaderSource(shader, 1, &pointer, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

Shader::~Shader() {
    // GL names belong to their context, so after a generation change this number could name
    // another object.
    if (program && generation == Gpu::Generation()) glDeleteProgram(program);
}

int Shader::Uniform(const std::string& uniform) const {
    if (auto it = uniforms.find(uniform); it != uniforms.end()) return it->second;
    int location = glGetUniformLocation(program, uniform.c_str());
    // A location of -1 is stored too, so a missing uniform is also asked for once.
    uniforms.emplace(uniform, location);
    return location;
}

std::shared_ptr<Shader> ShaderLibrary::Compile(const std::string& source, std::string& error) {
    GLuint vertex = CompileStage(GL_VERTEX_SHADER, source, error);
    if (!vertex) return nullptr;
    GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, source, error);
    if (!fragment) {
        glDeleteShader(vertex);
        return nullptr;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Fixed attribute slots, so every mesh's vertex layout suits every shader.
    const char* attributes[] = {"aPosition", "aNormal", "aColor",  "aUv",  "aModel0",
                                "aModel1",   "aModel2", "aModel3", "aTint"};
    // Bindings take effect at the next link, so they must precede it. The matrix columns take
    // slots 4 to 7 and the tint 8.
    for (GLuint slot = 0; slot < 9; ++slot) glBindAttribLocation(program, slot, attributes[slot]);
    glLinkProgram(program);
    // The stages are still attached, so GL only marks them here and frees them with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(program);
        return nullptr;
    }
    // The constructor is private, which rules out make_shared.
    auto shader = std::shared_ptr<Shader>(new Shader());
    shader->program = program;
    shader->generation = Gpu::Generation();
    return shader;
}

std::shared_ptr<Shader> ShaderLibrary::Find(const std::string& name) {
    // An entry from an older generation counts as a miss and is replaced below after a successful
    // build.
    if (auto it = shaders.find(name); it != shaders.end() && it->second->generation == Gpu::Generation())
        return it->second;
    std::string error;
    std::optional<std::string> source;
    if (IsPlainName(name)) source = ReadFile(folder / (name + ".glsl"));
    if (!source) {
        Log::Error("[Render] no shader \"{}\" in {}", name, folder.string());
        return nullptr;
    }
    std::shared_ptr<Shader> shader;
    if (ExpandIncludes(folder, *source, error)) shader = Compile(*source, error);
    if (!shader) {
        Log::Error("[Render] shader \"{}\" does not build: {}", name, error);
        return nullptr;
    }
    // Only successes are stored, so a failed name is read, built and logged again at the next
    // call.
    shaders[name] = shader;
    return shader;
}
