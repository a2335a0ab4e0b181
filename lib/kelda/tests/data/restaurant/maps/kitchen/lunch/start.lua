-- The lunch service opens with a word to the cook; the clock waits until it is read.
return {
	function() kelda.actions.showMessage(nil, 'lunch_opens') end,
	function() started_at = string.format('%.2f', kelda.gameState.time) end,
}
