#pragma once

#include "audiosystems/SDL2/VoiceMixer.h"
#include "sonra/Player.h"

namespace sonra
{
	// A player on one mixer voice, made at its first play: the whole decoded sound, or for a
	// streamed sound a ring of eight sections refilled behind the play cursor by the update pass.
	class SDL2_Player : public Player
	{
	public:
		// mixer is null on a disabled manager, whose players never get a voice.
		SDL2_Player(Sound* sound, detail::VoiceMixer* mixer, unsigned int maxSampleRate);
		~SDL2_Player() override;

		bool _systemIsPlaying() override;
		unsigned int _systemGetBufferPosition() override;
		float _systemGetOffset() override;
		void _systemSetOffset(float value) override;
		bool _systemPreparePlay() override;
		void _systemPrepareBuffer() override;
		void _systemUpdateGain() override;
		void _systemUpdatePitch() override;
		void _systemPlay() override;
		int _systemStop() override;
		int _systemUpdateStream() override;

		// The voice and the ring's bookkeeping; caller holds the manager lock.
		detail::VoiceMixer::Voice* _getVoice() const { return voice; }
		int _getFilledSections() const { return filledSections; }
		int _getQueuedSections() const { return queuedSections; }
		int _getWriteSection() const { return writeSection; }

	protected:
		detail::VoiceMixer* mixer = nullptr;
		unsigned int maxSampleRate = 0;
		detail::VoiceMixer::Voice* voice = nullptr;
		// Sections that still hold decoded data to be played, and sections written ahead of the cursor.
		int filledSections = 0;
		int queuedSections = 0;

		// The sections the play cursor has left behind since the last fill.
		int _consumedSections();
		// count sections of sectionSize bytes from the buffer's stream, at the write section.
		void _fillData(int sectionSize, int count);
		void _fillSilence(int count);
		// total bytes at the write section: the first have from data, silence after them.
		bool _write(const unsigned char* data, int have, int total);
		void _advanceWriteSection(int count);
		// Resuming a paused stream: the sections the cursor had left are filled again.
		void _topUpPausedRing();
	};
} // namespace sonra
