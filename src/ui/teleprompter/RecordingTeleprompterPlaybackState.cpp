#include "ui/teleprompter/RecordingTeleprompterPlaybackState.h"
