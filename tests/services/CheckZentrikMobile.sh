#!/bin/sh
# Checks the built services library: every symbol it exports belongs to the
# facade (Zentrik, ZentrikHost, ZentrikTooling for the test tooling, or the
# Reachability it offers its clients), the facade's operations are among
# them, and the asset folder with its
# configuration lies beside it.
# usage: CheckZentrikMobile.sh <libZentrikMobile.so>
set -eu
library="$1"
exports="$(nm -D --defined-only -C "$library" | cut -d' ' -f3-)"
echo "$exports"
stray="$(echo "$exports" | grep -v -E '^(Zentrik|ZentrikHost|ZentrikTooling|Reachability)::' || true)"
[ -z "$stray" ] || { echo "exported beyond the facade:" >&2; echo "$stray" >&2; exit 1; }
for operation in 'ZentrikHost::RunMainQueue(double)' 'ZentrikHost::ReportApplicationEvent(' \
                 'ZentrikHost::SetMainScreen(' 'ZentrikHost::DrawWindows(' 'ZentrikHost::PointerEvent(' \
                 'ZentrikHost::ReportAudioInterruption(' 'ZentrikHost::GameControllerConnected(' \
                 'ZentrikHost::GameControllerDisconnected(' 'ZentrikHost::GameControllerReading(' \
                 'Zentrik::joypad()' 'Zentrik::joypads()' 'Reachability::MakeForInternet(' \
                 'Reachability::startNotifier()' 'Reachability::connection()' 'Zentrik::setLocalePriority(' 'Zentrik::nexoraEnvironment' \
                 'Zentrik::setup(' 'Zentrik::zentrikUserID' 'Zentrik::pauseGameplay()' 'Zentrik::gameSoundFxVolume()' \
                 'Zentrik::checkAuthTokenValidity(' 'Zentrik::applicationOpenUrl(' 'Zentrik::showUI(' 'Zentrik::removeUI(' \
                 'Zentrik::showDialog(' 'Zentrik::requestReviewPotentially()' 'Zentrik::showOtherGames(' \
                 'Zentrik::login(' 'Zentrik::logout(' 'Zentrik::startAccountDeletion(' 'Zentrik::invalidateUser()' \
                 'ZentrikTooling::FindDrawnText(' 'ZentrikTooling::TapDrawnText(' 'ZentrikTooling::SkipSignIn::Step()'; do
    echo "$exports" | grep -qF "$operation" || { echo "not exported: $operation" >&2; exit 1; }
done
assets="$(dirname "$library")/Assets"
for file in SDK.config Lang/lang_en-US.json Lang/lang_fr.json; do
    [ -s "$assets/$file" ] || { echo "missing beside the library: $assets/$file" >&2; exit 1; }
done
