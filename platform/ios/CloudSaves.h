#pragma once
// Save documents in the user's cloud storage, looked for at launch. Cloud
// storage comes later; until then nothing is found.

void StartCloudSaveQuery();
