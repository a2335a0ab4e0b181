-- The day's takings, as the results read them.
return {
	function() final_score = kelda.gameState.score end,
}
