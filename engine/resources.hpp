#pragma once

#include <string>
#include <vector>

namespace engine::resources {

// The directory the app's own resources (images/, sounds/) are read from.
void setRoot(const std::string& dir);
const std::string& root();

// Image variants such as "@2x" (from a content scale of 1.5, pixels twice the size).
struct Variant {
    std::string suffix;
    double minScale;
    double factor;
};
void setImageVariants(std::vector<Variant> variants, double contentScale);

// The file for a resource path, or empty when it does not exist or leaves the root.
std::string find(const std::string& path);

// The file for an image with the best variant for the content scale that exists, and how many
// pixels of it make one unit.
struct ImageFile {
    std::string file;
    double factor = 1;
};
ImageFile findImage(const std::string& path);

// True when the path stays inside its directory: relative, no "..", no empty name.
bool isContained(const std::string& path);

}  // namespace engine::resources
