#pragma once

#include "dorvik/Array.h"
#include "dorvik/Enumeration.h"
#include "dorvik/String.h"
#include "dorvik/Version.h"
#include "vessa/Window.h"

// The window, input and render library: start-up and shut-down, the process-wide window and
// render system, the program's hand-over to the main loop. Main thread only.
namespace vessa
{
	class RenderSystem;

	// "vessa": the tag of every log line of the library.
	extern dstr logTag;
	// Null until init creates them (or a caller installs its own before init), null again after destroy.
	extern Window* window;
	extern RenderSystem* renderSystem;

	// Render back-ends by name; Default stands for OpenGL1, the only one built.
	class RenderSystemType : public dorvik::Enumeration
	{
		DORVIK_ENUMERATION_CLASS(RenderSystemType);

	public:
		static const RenderSystemType Default;
		static const RenderSystemType DirectX9;
		static const RenderSystemType DirectX11;
		static const RenderSystemType DirectX12;
		static const RenderSystemType OpenGL1;
		static const RenderSystemType OpenGLES1;
		static const RenderSystemType OpenGLES2;
	};

	// Window back-ends by name; Default stands for SDL, the only one built.
	class WindowType : public dorvik::Enumeration
	{
		DORVIK_ENUMERATION_CLASS(WindowType);

	public:
		static const WindowType Default;
		static const WindowType Win32;
		static const WindowType WinRT;
		static const WindowType WinUWP;
		static const WindowType SDL;
		static const WindowType Mac;
		static const WindowType iOS;
		static const WindowType AndroidJNI;
		static const WindowType OpenKODE;
	};

	// The application's start-up and shut-down, called by main around the main loop.
	using InitHook = void (*)(const darray<dstr>& args);
	using DestroyHook = void (*)();

	dversion getVersion();

	// Creates the render system and the window objects that do not exist yet; throws for a type
	// without a back-end. Runs the render system's device initialisation every time.
	void init(RenderSystemType renderSystemType, WindowType windowType);
	// Opens the window and binds the render system to it. False, with an error logged and the window
	// closed again, when the render system was not created or its device could not be bound; false
	// when the window could not be created.
	bool createWindow(int width, int height, bool fullscreen, const dstr& title, Window::Options options = Window::Options());
	// Deletes both objects and stops the platform layer; safe when nothing was created.
	void destroy();

	// Stores the arguments, runs initHook, the main loop (when both objects exist) and destroyHook.
	// Always 0.
	int main(int argc, char** argv, InitHook initHook, DestroyHook destroyHook);
	// The arguments main stored, in order.
	darray<dstr> getArgs();

	// True when no other copy runs on the same lock folder, or, without one, under the same name
	// (fallbackName when name is empty, the executable's real path when both are; a backslash counts
	// as "/"). A copy that finds the lock taken shows the "Warning" box naming the program and answers
	// false. The lock (an advisory lock on "instance.lock" in the lock folder, else on a file named
	// after the name in the session's runtime folder) is held until closeSingleInstance or the end of
	// the process. A lock that cannot be taken at all (a missing or read-only folder) lets the copy run.
	bool checkSingleInstance(const dstr& name, const dstr& fallbackName, const dstr& lockFolder = "");
	void closeSingleInstance();

	// prefix + a counter per prefix, every "." of the prefix replaced by "_": "a.Label" gives
	// "a_Label1", then "a_Label2". Throws when the prefix ends with a digit.
	dstr generateName(const dstr& prefix);

	// File extensions, with their dot, that texture and image lookups try in order. The reference stays valid;
	// its contents change with setTextureExtensions.
	const darray<dstr>& getTextureExtensions();
	void setTextureExtensions(const darray<dstr>& extensions);

	// Uploads the textures the asynchronous loader has finished; called once per frame.
	void updateAsyncTextures();
} // namespace vessa
