#pragma once

#include <memory>
#include <string>

struct Texture;

// The texture of the registered sprite of that name; a texture of that name without pixels
// when none is registered, so that the name shows until the renderer resolves it.
std::shared_ptr<const Texture> TextureByName(const std::string& name);
