#!/usr/bin/env bash
# Installs what building, running and testing Tablora needs on Debian 12:
# the missing apt packages, then the Montserrat Regular font from the npm registry.
# Safe to run again: it only installs what is missing and does nothing else when all is present.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Build tools, Qt 6 (lrelease lives in qt6-l10n-tools), the X tools the window check and
# the headless screenshot use, openssl for the certificates of the update check's test server,
# and one system font: a bare machine has none, and the texts
# in families it lacks (the board's "Segoe UI") need something to fall back on.
# dpkg-dev and desktop-file-utils build and check the Debian package; the MinGW-w64 compiler
# and windres check the Windows-only code and resources, which nothing else here compiles.
# libxcb1-dev lets the benchmark watch the display for the program's window.
# qt6-translations-l10n holds Qt's Spanish catalogue, built into the program for the texts of
# the toolkit's own dialogs; fonts-noto-color-emoji draws the dots of the note colour menu.
# poppler-utils reads exported PDFs back in the tests (page size, searchable text, pictures).
packages=(
    cmake g++ make
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libgl-dev
    xvfb xauth xdotool imagemagick libxcb1-dev
    openssl poppler-utils
    fonts-dejavu-core fonts-noto-color-emoji
    qt6-translations-l10n
    dpkg-dev desktop-file-utils
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
)

# The font package, pinned with the checksums the registry publishes for its tarball.
font_pkg='@expo-google-fonts/montserrat'
font_version='0.4.2'
font_tgz_sha1='2fa3a12ac0c79bf51ff48b5ed7fa71db26057fda'
font_tgz_sha512='Xyq7rKJhhZOE1Xk4wKSSVoUeOkFmQEMhtZ3pdFrgYckGZMs115Apmld1AI8Ju+yrl5GzDdfRCCqRr33dvEDYUA=='
font_ttf_sha256='ef9cf99f0175bef530b88934bd904fcf56f773cec6fd4dfb8ccaf7ce2bbd395e'
font_dir="$repo/resources/fonts"
font_ttf="$font_dir/Montserrat-Regular.ttf"
font_licence="$font_dir/OFL.txt"

log() { printf 'install-deps: %s\n' "$*"; }
die() { printf 'install-deps: ERROR: %s\n' "$*" >&2; exit 1; }

as_root() {
    if [[ $(id -u) == 0 ]]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo "$@"
    else
        die "root rights are needed to run: $*"
    fi
}

is_installed() {
    [[ $(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null) == installed ]]
}

install_apt_packages() {
    if ! command -v dpkg-query >/dev/null; then
        log "not a Debian system: install CMake, a C++17 compiler, Qt 6.4 (with lrelease) and npm yourself"
        return
    fi
    local missing=() p
    for p in "${packages[@]}"; do
        is_installed "$p" || missing+=("$p")
    done
    # npm may come from elsewhere (for example bundled with another nodejs build); only
    # Debian's npm is added when there is none at all, and it brings nodejs with it.
    command -v npm >/dev/null || missing+=(nodejs npm)
    if ((${#missing[@]} == 0)); then
        log "all apt packages present"
        return
    fi
    log "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    as_root apt-get update -q
    as_root apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=300 "${missing[@]}" </dev/null
}

sha256_of() { sha256sum "$1" | cut -d' ' -f1; }

install_font() {
    if [[ -f $font_ttf && -f $font_licence && $(sha256_of "$font_ttf") == "$font_ttf_sha256" ]]; then
        log "Montserrat Regular present"
        return
    fi
    command -v npm >/dev/null || die "npm is missing"
    local tmp
    tmp=$(mktemp -d)
    # shellcheck disable=SC2064  # expand now: tmp is local to this function
    trap "rm -rf '$tmp'" EXIT

    log "fetching $font_pkg@$font_version"
    (cd "$tmp" && npm pack --silent --loglevel=error "$font_pkg@$font_version" </dev/null >/dev/null) \
        || die "npm pack $font_pkg@$font_version failed"
    local tgz
    tgz=$(find "$tmp" -maxdepth 1 -name '*.tgz' | head -n1)
    [[ -n $tgz ]] || die "npm pack produced no tarball"

    # Both published checksums must hold before anything of the tarball is used.
    local sha1 sha512
    sha1=$(sha1sum "$tgz" | cut -d' ' -f1)
    [[ $sha1 == "$font_tgz_sha1" ]] \
        || die "sha1 mismatch for $(basename "$tgz"): got $sha1, expected $font_tgz_sha1"
    sha512=$(node -e 'const c=require("crypto"),f=require("fs");
        process.stdout.write(c.createHash("sha512").update(f.readFileSync(process.argv[1])).digest("base64"))' "$tgz")
    [[ $sha512 == "$font_tgz_sha512" ]] \
        || die "sha512 mismatch for $(basename "$tgz"): got $sha512, expected $font_tgz_sha512"

    local ttf_member
    ttf_member=$(tar -tzf "$tgz" | grep -E '(^|/)Montserrat_400Regular\.ttf$' | head -n1) \
        || die "no Montserrat_400Regular.ttf in the package"
    mkdir -p "$tmp/x"
    tar -xzf "$tgz" -C "$tmp/x"
    local ttf="$tmp/x/$ttf_member"
    local got
    got=$(sha256_of "$ttf")
    [[ $got == "$font_ttf_sha256" ]] \
        || die "sha256 mismatch for $ttf_member: got $got, expected $font_ttf_sha256"

    # The package ships the font's OFL text as LICENSE_FONT (its LICENSE is the code's MIT licence).
    local lic=""
    for f in LICENSE_FONT OFL.txt OFL LICENSE; do
        if [[ -f $tmp/x/package/$f ]] && grep -q 'Open Font License' "$tmp/x/package/$f"; then
            lic="$tmp/x/package/$f"
            break
        fi
    done
    [[ -n $lic ]] || die "the package carries no Open Font License text"

    mkdir -p "$font_dir"
    install -m 0644 "$ttf" "$font_ttf"
    install -m 0644 "$lic" "$font_licence"
    log "installed $font_ttf and $(basename "$font_licence")"
    rm -rf "$tmp"
    trap - EXIT
}

install_apt_packages
install_font
