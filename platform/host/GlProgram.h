#pragma once
// Builds a GL program for the host's own drawing over the game's picture.

#include <GLES2/gl2.h>

#include <span>
#include <string>

// Compiles both shaders and links them, binding each name in `attributes`
// to its index there. Answers the program, or 0 with the driver's log in
// `error`; the shaders are gone either way.
GLuint BuildGlProgram(const char* vertexSource, const char* fragmentSource,
                      std::span<const char* const> attributes, std::string& error);
