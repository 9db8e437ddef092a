; KEYS.COM file: puts the keys of a file into the BIOS keyboard buffer, as if
; they were typed. The file holds one (character, scan code) byte pair a key,
; the word the BIOS keeps for it.
;
; The BIOS ring at 0040:001E holds 15 keys. The first run points the ring at
; a larger one in its own memory and stays resident to keep it; a later run
; finds the ring moved and only adds its keys. Errorlevel 1 when the keys
; could not all be put in.
        cpu 8086
        org 100h

RING_WORDS equ 128                  ; one word stays free: 127 keys
FILE_BYTES equ 2 * (RING_WORDS - 1)
BIOS_DATA equ 40h
RING_START equ 80h                  ; offsets in the BIOS data segment
RING_END equ 82h
RING_HEAD equ 1Ah
RING_TAIL equ 1Ch
BIOS_RING equ 1Eh

start:
        call read_keys
        jc fail
        mov ax, BIOS_DATA
        mov es, ax
        xor bp, bp                  ; 1 once this run holds the ring
        cmp word [es:RING_START], BIOS_RING
        jne .stuff
        call move_ring
        jc fail
        inc bp
.stuff:
        call stuff_keys
        jc fail
        test bp, bp
        jnz stay_resident
        mov ax, 4C00h
        int 21h

; The code and the ring stay; the environment and the file buffer go.
stay_resident:
        mov es, [2Ch]
        mov ah, 49h
        int 21h
        mov dx, ring_end + 15       ; paragraphs from the PSP on
        mov cl, 4
        shr dx, cl
        mov ax, 3100h
        int 21h

fail:
        mov dx, failed
        mov ah, 09h
        int 21h
        mov ax, 4C01h
        int 21h

; Reads the file named in the command tail into `keys`; CX is the number of
; keys. Carry on any error, an empty name, an odd size or too many keys.
read_keys:
        mov si, 81h
.skip:
        lodsb
        cmp al, ' '
        je .skip
        cmp al, 9
        je .skip
        cmp al, 0Dh
        je .bad
        lea dx, [si - 1]
.name:
        lodsb
        cmp al, ' '
        ja .name
        mov byte [si - 1], 0
        mov ax, 3D00h
        int 21h
        jc .done
        mov bx, ax
        mov ah, 3Fh
        mov cx, FILE_BYTES + 1
        mov dx, keys
        int 21h
        pushf
        push ax
        mov ah, 3Eh
        int 21h
        pop cx
        popf
        jc .done
        cmp cx, FILE_BYTES
        ja .bad
        shr cx, 1
        jc .bad
        clc
.done:
        ret
.bad:
        stc
        ret

; Points the BIOS at `ring`, empty. Its offset from the BIOS data segment
; must fit in 16 bits, which it does while this program loads low. Carry if
; it does not. ES is the BIOS data segment.
move_ring:
        mov ax, ds
        mov dx, 16
        mul dx
        add ax, ring
        adc dx, 0
        sub ax, BIOS_DATA * 16
        sbb dx, 0
        jnz .far
        cmp ax, 10000h - 2 * RING_WORDS
        ja .far
        cli
        mov [es:RING_START], ax
        mov [es:RING_HEAD], ax
        mov [es:RING_TAIL], ax
        add ax, 2 * RING_WORDS
        mov [es:RING_END], ax
        sti
        clc
        ret
.far:
        stc
        ret

; Puts the CX keys of `keys` in through int 16h function 05h, which answers
; AL=1 when the ring is full. Carry then.
stuff_keys:
        mov si, keys
.next:
        jcxz .done
        push cx
        lodsw
        mov cx, ax                  ; CL the character, CH the scan code
        mov ah, 05h
        int 16h
        pop cx
        dec cx
        test al, al
        jz .next
        stc
        ret
.done:
        clc
        ret

failed: db "KEYS: the keys could not be put in", 13, 10, "$"

        section .bss
ring:   resw RING_WORDS
ring_end:
keys:   resb FILE_BYTES + 1
