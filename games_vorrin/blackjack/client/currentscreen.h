// The screen the table draws on now; null before the program has one.
#pragma once

#include "ostrel/system/globals.h"

class CScreenBase;

inline CScreenBase* KavoScreen() { return glb ? glb->m_pCurrentScreen : nullptr; }
