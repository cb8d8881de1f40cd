# The addon over the C library, linked statically: libvokstr.a from the
# project's native build (scripts/node_test.sh builds it first; another
# one through VOKSTR_LIB), its names kept inside the addon, which is
# stripped. Node-API version 8: one build for Node >= 18.
{
  "targets": [
    {
      "target_name": "vokstr",
      "sources": ["src/addon.c"],
      "include_dirs": ["../include"],
      "defines": ["NAPI_VERSION=8"],
      "cflags": ["-std=c99", "-Wall", "-Wextra", "-Werror"],
      "libraries": [
        "<!(node -p \"process.env.VOKSTR_LIB || require('path').resolve('../build/native/libvokstr.a')\")"
      ],
      "ldflags": ["-Wl,--exclude-libs,ALL", "-s"]
    }
  ]
}
