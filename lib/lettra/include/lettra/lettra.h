#pragma once

#include "dorvik/String.h"
#include "dorvik/Version.h"

// The text library: fonts, their glyph textures built at run time, and the text renderer.
// Main thread only.
namespace lettra
{
	class Renderer;

	// "lettra": the tag of every log line of the library.
	extern dstr logTag;
	// Created by init, deleted (with every registered font) by destroy.
	extern Renderer* renderer;

	dversion getVersion();

	// After the render system exists, before any font is created.
	void init();
	void destroy();
} // namespace lettra
