// The embedded pictures live in this library's resource objects; this file
// only gives the library a translation unit of its own.
namespace qintar {
int ResourcesLinked() { return 1; }
}  // namespace qintar
