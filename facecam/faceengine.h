// The face engine wrapper: opening the engine on a gallery, closing it, the
// threshold and the person operations, and the detection, recognition
// dispatch and thumbnail threads.
#pragma once
#include <pthread.h>
#include <stdint.h>

#include <atomic>

#include "RecognitionAPI.h"
#include "facecam.h"

#define GALLERY_1TON "/mnt/data/user/vd_1toN_user.db"
#define GALLERY_SCRATCH "/mnt/data/user/vd_1to1_user.db"
#define GALLERY_PER_USER_NAME "vd_1to1_user.db"

extern std::atomic<uint8_t> releaseAlgo;
extern std::atomic<uint8_t> recognitionRequest;
extern pthread_mutex_t initSignalMutex;
extern pthread_mutex_t recogSignalMutex;
extern const int32_t faceThresholdValue[3];

void initFaceAlgo(int spare, int perUser, int code, const char *uid);
void releaseFaceAlgo(void);
int initFaceEngine(FACEA *f);
int face_update_configuration(FACEA *f);
int deletePersonWithName(const char *uid, int perUser);
int deletePersonWithNames(const char *uid);
int changePersonName(const char *oldUid, const char *newUid, int perUser);
int getPersonWithName(const char *uid, int perUser);
int addPersonWithName(const char *uid, int perUser);
// The templates of uid to "/mnt/data/user/<folder>/<uid>"; that path in
// outPath (SAVE_PATH_MAX bytes). mode 4 works on the open engine.
#define SAVE_PATH_MAX 128
int savePersonWithName(const char *uid, char *outPath, int mode);
int convertIrValue(int v);
typedef struct EnrollTemplate {
    int32_t count;
    int32_t index;
    int32_t word2;
    uint8_t rsv[40];
} EnrollTemplate;
void enroll_initTemplate(EnrollTemplate *t);
// Clears recognitionRequest under its mutex.
void fe_clearRequest(void);

// 1 or 2; the score goes down for a face whose eye band looks printed.
int LivenessDetection(_FaceRecognitionInfo record, int &frameCounter, int &score);

void *detectionLoop(void *arg);
void *recognitionLoop(void *arg);
void *thumbLoop(void *arg);
