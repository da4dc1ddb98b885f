# The compiler cache's settings for every build of the checkout (source it).
# Paths inside the checkout are hashed relative to it, so the Release and the
# sanitizer builds share the framework's objects through ccache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
# The framework's core module stamps its compilation date (__DATE__/__TIME__);
# that stamp must not make every build compile it again.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-time_macros}"
