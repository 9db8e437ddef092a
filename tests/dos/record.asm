; RECORD.COM: writes every key typed to BIOSKEYS.BIN, each as the word the
; BIOS gives for it (int 16h function 10h, the enhanced keyboard read): the
; scan code in the high byte, the character in the low byte, little-endian.
;
; A key that the BIOS gives no code for leaves no word, so the typist marks
; the end of every key with Scroll Lock, which never gives one: at each
; toggle of it the marker word FFxxh is written, xx the BIOS shift flags
; then (bit 5 is Num Lock). Caps Lock ends the recording. Each key's
; character is shown as it comes (a dot when it is not printable), so that a
; screenshot tells whether the keys arrive. The file is made at the start:
; once it is there, the recorder is waiting. Errorlevel 1 when the file
; could not be written.
        cpu 8086
        org 100h

MAX_WORDS equ 4000
BIOS_DATA equ 40h
SHIFT_FLAGS equ 17h                 ; offsets in the BIOS data segment
RING_HEAD equ 1Ah
RING_TAIL equ 1Ch
RING_START equ 80h
RING_END equ 82h
SCROLL_LOCK equ 10h
CAPS_LOCK equ 40h

start:
        mov ax, BIOS_DATA
        mov es, ax
        mov ah, 3Ch
        xor cx, cx
        mov dx, file_name
        int 21h
        jc failed
        mov [handle], ax
        mov al, [es:SHIFT_FLAGS]
        mov [flags], al
        mov di, words
; With interrupts off, the shift flags and the keys waiting are one moment:
; every key waiting then was typed before the flags were as they are, and
; every key typed after comes later.
poll:
        cli
        mov bl, [es:SHIFT_FLAGS]
        mov cx, [es:RING_TAIL]
        sub cx, [es:RING_HEAD]
        jae .counted
        add cx, [es:RING_END]
        sub cx, [es:RING_START]
.counted:
        sti
        shr cx, 1
        call take_keys
        mov al, bl
        xchg al, [flags]
        xor bl, al
        test bl, SCROLL_LOCK
        jz .caps
        mov ah, 0FFh
        mov al, [flags]
        call store
.caps:
        test bl, CAPS_LOCK
        jz poll
        jmp write_file

; Moves CX keys from the BIOS into `words`.
take_keys:
        jcxz .done
        mov ah, 10h
        int 16h
        call store
        call show
        loop take_keys
.done:
        ret

; Appends AX to `words`, unless they are full.
store:
        cmp di, words + 2 * MAX_WORDS
        jae .full
        mov [di], ax
        add di, 2
.full:
        ret

; Shows the character of the key in AX through the BIOS.
show:
        cmp al, ' '
        jb .dot
        cmp al, '~'
        jbe .put
.dot:
        mov al, '.'
.put:
        push bx
        mov ah, 0Eh
        xor bx, bx
        int 10h
        pop bx
        ret

write_file:
        mov bx, [handle]
        mov cx, di
        sub cx, words
        mov dx, words
        mov ah, 40h
        int 21h
        jc failed
        cmp ax, cx
        jne failed
        mov ah, 3Eh
        int 21h
        jc failed
        mov ax, 4C00h
        int 21h
failed:
        mov ax, 4C01h
        int 21h

file_name: db "BIOSKEYS.BIN", 0

        section .bss
flags:  resb 1
        alignb 2
handle: resw 1
words:  resw MAX_WORDS
