#pragma once
// The build's version, as recordings keep it: "0.1.0+g<commit>[.dirty] (<processor>)". Written at
// each build from the project's version and the git checkout (cmake/BuildVersion.cmake).

extern const char* const kBuildVersion;
