#pragma once
// To be written.
