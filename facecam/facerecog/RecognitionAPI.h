// The face engine of the terminal: detection, identification and enrolment of
// faces in 720 x 1024 planar YUV 4:2:0 frames, against one gallery file.
//
// This is our own engine. Two back ends are chosen when the engine is opened:
//  - scripted: the host camera stamps each frame with a scene number and the
//    scenario file $TERM_ROOT/etc/face-scenario says which faces each scene
//    holds (used whenever that file exists), so tests hit exact bounds;
//  - picture: a cascade detector on the luminance plane and a texture matcher
//    (used otherwise).
// All calls are serialised inside the engine; one engine is open at a time.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define FR_NAME_MAX 32

// One face of the last recognize() pass. A record of named fields that owns
// its text, so copies stay valid after the next pass.
typedef struct _FaceRecognitionInfo {
    char name[FR_NAME_MAX + 1];  // person the face is closest to ("" when none)
    int32_t similarity;          // to that person, 0 to 100 (0 without identification)
    int32_t x, y, width, height; // face box in the 720 x 1024 engine image
    int32_t eyeDistance;         // the two words after the box: an estimate of the
    int32_t roll;                // distance between the eyes and the roll (0)
    int32_t quality;             // 0 to 100: size, sharpness and contrast
} _FaceRecognitionInfo;

// Results: 0 (or a count) on success, negative on failure.
enum {
    FR_OK = 0,
    FR_ERR_STATE = -1,    // no engine open, or one already open
    FR_ERR_ARG = -2,      // bad argument
    FR_ERR_GALLERY = -3,  // gallery file unreadable, not ours or not written
    FR_ERR_NOFACE = -4,   // no usable face in the frame
    FR_ERR_UNKNOWN = -5,  // no such person
    FR_ERR_DATA = -6,     // template bytes refused
};

#define FR_MODE_DETECT 0
#define FR_MODE_IDENTIFY 32

// Opens the engine on the gallery file (created when missing) for frames of
// width x height. flags and maxFaces are kept for the caller's sake.
int RecognitionAPI_initialize(int width, int height, int flags, const char *galleryPath,
                              int maxFaces);
// Closes the engine; harmless when nothing is open.
int RecognitionAPI_release(void);
// Numbered options, kept and reported back by getOptions; 3 is the smallest
// face (as a percentage of the frame width / 2) the detector looks for.
int RecognitionAPI_setOptions(int option, int value);
int RecognitionAPI_getOptions(int option);
// Finds the faces of the frame (mode 0) and identifies them (mode 32).
// Returns the number of faces found (0: none, negative: failure).
int RecognitionAPI_recognize(const uint8_t *frame, int mode, int flags);
// Face index of the last pass. 0 or FR_ERR_ARG.
int RecognitionAPI_getFaceRecognitionInfo(_FaceRecognitionInfo *info, int index);
// One enrolment shot of the largest face of the frame. 0 when taken.
int RecognitionAPI_enroll(const uint8_t *frame);
// Stores the shots taken since the last finalize as templates of the person
// and writes the gallery before it returns. Shots already stored are not added
// again. 0, or a negative result when there was no shot or no valid name.
int RecognitionAPI_finalizeEnroll(const char *name);
int RecognitionAPI_getNbrOfPersons(void);
// Templates of the person, 0 when unknown.
int RecognitionAPI_getNumberOfTrainedFaces(const char *name);
int RecognitionAPI_deletePersonWithName(const char *name);
int RecognitionAPI_changePersonName(const char *oldName, const char *newName);
// The person's templates as one versioned, checksummed block. The bytes are
// the engine's and stay valid until the next call of this function or release.
int RecognitionAPI_getFaceTemplatesOfPerson(const char *name, int *length, uint8_t **data);
// Adds the templates of a block made by getFaceTemplatesOfPerson (of the same
// back end) to the person; a block that is truncated, damaged or not ours is
// refused with FR_ERR_DATA and changes nothing.
int RecognitionAPI_addFaceTemplatesOfPerson(const char *name, int length, const uint8_t *data);

#ifdef __cplusplus
}
#endif
