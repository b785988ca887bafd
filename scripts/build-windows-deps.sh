#!/usr/bin/env bash
# Builds the libraries tillo_t and tillo10 need for 64-bit Windows from Debian's own source
# packages, with mingw-w64's posix-thread compilers:
#   Qt 5 qtbase as DLLs (Core, Gui, Widgets, Test, the Windows platform plugin), JsonCpp and SQLite
#   as static libraries.
# Each lands once per machine in a cache folder named after its version and its recipe's hash
# (${RENDAK_DEPS_CACHE:-~/.cache/rendak-kit}/qt-5.15.8-<hash>/ and so on) and is rebuilt only when
# the recipe or the Debian source version changes. The links build/windows-deps/{qt,jsoncpp,sqlite}
# point the windows preset at them. Quick when all is cached.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${RENDAK_DEPS_CACHE:-$HOME/.cache/rendak-kit}
links=$root/build/windows-deps
jobs=${RENDAK_DEPS_JOBS:-$(nproc)}
triple=x86_64-w64-mingw32

"$root/scripts/setup-deps.sh" windows-sources
mkdir -p "$cache" "$links"

say() { printf '[windows-deps] %s\n' "$*"; }

# Newest version of a source package the archive offers (the one apt-get source fetches).
source_version() {
    local v
    v=$(apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V | tail -n 1)
    if [ -z "$v" ]; then
        apt-get update -qq
        v=$(apt-cache showsrc "$1" | awk '/^Version:/ {print $2}' | sort -V | tail -n 1)
    fi
    [ -n "$v" ] || { echo "No source package $1 in the archive" >&2; exit 1; }
    echo "$v"
}

# Unpacks (with Debian's patches applied) a source package into the current folder; prints its path.
fetch_source() {
    apt-get source -qq "$1=$2" >/dev/null 2>&1 || apt-get source "$1=$2" >&2
    find . -mindepth 1 -maxdepth 1 -type d | head -n 1
}

# A folder of x86_64-w64-mingw32-* links: the -posix compilers (std::mutex and std::thread need
# them; QtTest uses std::mutex) and the plain binutils. Qt's CROSS_COMPILE is a prefix into it.
posix_toolchain() {
    local dir=$cache/mingw-posix/bin tool
    mkdir -p "$dir"
    for tool in gcc g++ cpp c++; do
        ln -sfn "/usr/bin/$triple-$tool-posix" "$dir/$triple-$tool"
    done
    for tool in ar as ld nm objcopy objdump ranlib strip windres dlltool; do
        ln -sfn "/usr/bin/$triple-$tool" "$dir/$triple-$tool"
    done
    echo "$dir"
}

build_qt() { # <source folder> <prefix> <work folder>
    local src=$1 prefix=$2 work=$3 cross
    cross=$(posix_toolchain)/$triple-
    mkdir -p "$work/build"
    cd "$work/build"
    say "Qt: configure (log: $work/configure.log)"
    "$src/configure" -prefix "$prefix" \
        -shared -release -opensource -confirm-license \
        -platform linux-g++ -xplatform win32-g++ -device-option CROSS_COMPILE="$cross" \
        -nomake examples -nomake tests -no-opengl -no-dbus -no-icu \
        -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre \
        -no-feature-sql -no-feature-network -no-feature-tabletevent \
        >"$work/configure.log" 2>&1 || { tail -n 40 "$work/configure.log"; return 1; }
    say "Qt: build with $jobs jobs (log: $work/build.log)"
    make -j"$jobs" >"$work/build.log" 2>&1 || { grep -m 20 -B 5 'rror' "$work/build.log"; return 1; }
    make install >"$work/install.log" 2>&1 || { tail -n 40 "$work/install.log"; return 1; }
}

build_jsoncpp() { # <source folder> <prefix> <work folder>
    local src=$1 prefix=$2 work=$3
    cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=x86_64 \
        -DCMAKE_C_COMPILER=$triple-gcc-posix -DCMAKE_CXX_COMPILER=$triple-g++-posix \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON -DBUILD_OBJECT_LIBS=OFF \
        -DJSONCPP_WITH_TESTS=OFF -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF \
        -DJSONCPP_WITH_PKGCONFIG_SUPPORT=OFF \
        >"$work/configure.log" 2>&1 || { tail -n 40 "$work/configure.log"; return 1; }
    cmake --build "$work/build" -j"$jobs" >"$work/build.log" 2>&1 ||
        { tail -n 40 "$work/build.log"; return 1; }
    cmake --install "$work/build" >"$work/install.log" 2>&1 ||
        { tail -n 40 "$work/install.log"; return 1; }
}

# SQLite's own build makes the one-file sqlite3.c (with tclsh and host tools); that file is then
# compiled for Windows into a static library.
build_sqlite() { # <source folder> <prefix> <work folder>
    local src=$1 prefix=$2 work=$3
    mkdir -p "$work/build" "$prefix/include" "$prefix/lib"
    cd "$work/build"
    "$src/configure" --disable-tcl >"$work/configure.log" 2>&1 ||
        { tail -n 40 "$work/configure.log"; return 1; }
    make sqlite3.c >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; return 1; }
    $triple-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -c sqlite3.c \
        -o sqlite3.o >>"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; return 1; }
    rm -f "$prefix/lib/libsqlite3.a"
    $triple-ar rcs "$prefix/lib/libsqlite3.a" sqlite3.o
    cp sqlite3.h "$src/src/sqlite3ext.h" "$prefix/include/"
}

# dep <name> <source package> <build function>: builds into the cache unless already there, and
# links build/windows-deps/<name> to it. The hash covers the build function, the helpers it uses
# and the Debian source version, so changing any of them builds anew in a new folder.
dep() {
    local name=$1 package=$2 recipe=$3 version upstream hash prefix work started
    version=$(source_version "$package")
    upstream=${version%%[+-]*}
    hash=$(printf '%s\n' "$version" "$(declare -f "$recipe" posix_toolchain fetch_source)" \
        | sha256sum | cut -c1-12)
    prefix=$cache/$name-$upstream-$hash
    exec 9>"$cache/.$name.lock"
    flock 9
    if [ ! -f "$prefix/.complete" ]; then
        started=$(date +%s)
        say "$name $version: building into $prefix"
        work=$cache/work/$name-$upstream-$hash
        rm -rf "$prefix" "$work"
        mkdir -p "$work/source"
        (cd "$work/source" && fetch_source "$package" "$version") >"$work/source-dir"
        (cd "$work/source" && "$recipe" "$(realpath "$(cat "$work/source-dir")")" "$prefix" "$work")
        touch "$prefix/.complete"
        rm -rf "$work"
        say "$name: built in $(($(date +%s) - started)) s"
    fi
    flock -u 9
    ln -sfn "$prefix" "$links/$name"
    say "$name $version: $prefix"
}

dep sqlite sqlite3 build_sqlite
dep jsoncpp libjsoncpp build_jsoncpp
dep qt qtbase-opensource-src build_qt
