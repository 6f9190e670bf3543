// The build id the engine tags the bytecode it writes with and checks in
// the bytecode it reads (Transcoding.h): the engine asks the program for
// it. Private to host/.
#ifndef BRAMBLE_HOST_ENGINE_BUILD_ID_H_
#define BRAMBLE_HOST_ENGINE_BUILD_ID_H_

#include <js/BuildId.h>

namespace bramble {

// JS::BuildIdOp: the GNU build id of the engine's library as loaded in this
// process, which every build of the library changes, so that bytecode made
// with another build is refused. False when the library has none: the
// engine then neither writes nor reads bytecode.
bool EngineBuildId(JS::BuildIdCharVector* build_id);

}  // namespace bramble

#endif  // BRAMBLE_HOST_ENGINE_BUILD_ID_H_
